#pragma once
// Runtime permissions the person grants or refuses, as a phone asks for them. Known: POST_NOTIFICATIONS.
//
//     Platform::Permissions().Request(Permissions::POST_NOTIFICATIONS, {
//         .granted = [](const std::string& p) { ... },
//         .denied = [](const std::string& p) { ... },
//         .deniedAndDontAskAgain = [](const std::string& p) { ... }});
//
// Exactly one callback runs per request, always on the main thread and never inside the Request call.
// Granted earlier: `granted` without asking. "Don't ask again" earlier: `deniedAndDontAskAgain` without asking.
// Otherwise the person is asked once; requests made while the question is open share its answer.
// An unknown permission is answered `denied` (with a log line).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PermissionState.h"

namespace velto {

struct PermissionCallbacks {
    std::function<void(const std::string& permission)> granted;
    std::function<void(const std::string& permission)> denied;
    std::function<void(const std::string& permission)> deniedAndDontAskAgain;
};

enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

class Permissions {
public:
    static constexpr const char* POST_NOTIFICATIONS = "android.permission.POST_NOTIFICATIONS";
    // Runs work on the main thread at the start of the next frame (Engine::Post).
    using Post = std::function<void(std::function<void()>)>;

    explicit Permissions(Post post) : _post(std::move(post)) {}
    virtual ~Permissions() = default;

    bool HasUserAuthorized(const std::string& permission);
    void Request(const std::string& permission, PermissionCallbacks callbacks);

    static bool IsKnown(std::string_view permission);
    // True while a question is open for the permission.
    bool Asking(const std::string& permission) const { return _waiting.count(permission) > 0; }

protected:
    virtual PermissionState State(const std::string& permission) = 0;
    virtual void Remember(const std::string& permission, PermissionState state) = 0;
    // Puts the question to the person; the answer comes back through Answered, later, on the main thread.
    virtual void Ask(const std::string& permission) = 0;
    // The person's answer. `remember` is false when they dismissed the question without choosing: that
    // request is denied, and the next one asks again.
    void Answered(const std::string& permission, PermissionAnswer answer, bool remember = true);
    // Runs work at the start of the next frame, unless this service is gone by then.
    void PostWork(std::function<void()> work) {
        _post([alive = std::weak_ptr<int>(_alive), work = std::move(work)] {
            if (alive.lock()) work();
        });
    }

private:
    static void Deliver(const PermissionCallbacks& callbacks, const std::string& permission, PermissionAnswer answer);

    Post _post;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::map<std::string, std::vector<PermissionCallbacks>> _waiting;  // requests waiting for an open question
};

}  // namespace velto
