#pragma once
// The push messaging client, as a phone's cloud messaging kit offers it: a dependency check, the default
// messaging application, the registration-token event, the message event and topic subscriptions.
//
//     Platform::Push().CheckAndFixDependencies([](PushDependencyStatus s) { ... });
//     _tokenListener = Platform::Push().OnTokenReceived([this](const std::string&) { Subscribe(); });
//     Platform::Push().SubscribeAsync("mivoAll").Then([](const PushResult& r) { if (!r.Ok()) Log::Warning(r.error); });
//
// Every handler and every completion runs on the main thread, never inside the call that caused it. A token
// handler added after the token came gets that token too. A message with a notification part goes to the tray
// (the system's own display) instead of the handlers while the app is in the background or nobody handles
// messages; a data message goes to the handlers only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Future.h"

namespace velto {

struct PushNotification {
    std::string title;  // empty when the message had none
    std::string body;
};

struct PushMessage {
    std::optional<PushNotification> notification;           // none: a data message
    std::vector<std::pair<std::string, std::string>> data;  // in the order the sender wrote them
    std::string messageId;
    std::string topic;  // the topic it was sent to; empty when sent to this installation alone
};

enum class PushDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* PushDependencyStatusName(PushDependencyStatus status);

// The default messaging application: what the app keeps once the dependencies are available.
struct PushApp {
    std::string name = "[DEFAULT]";
    std::string projectId;
};

// How a topic request ended: empty `error` on success.
struct PushResult {
    std::string error;
    bool Ok() const { return error.empty(); }
};

// One registered handler. Dropping it (or Disconnect) removes the handler, also after the client is gone, so a
// component keeps it as a member and never hears from the client after it was destroyed.
class PushListener {
public:
    PushListener() = default;
    ~PushListener() { Disconnect(); }
    PushListener(PushListener&& other) noexcept;
    PushListener& operator=(PushListener&& other) noexcept;
    PushListener(const PushListener&) = delete;
    PushListener& operator=(const PushListener&) = delete;

    void Disconnect();
    bool Connected() const;

private:
    friend class Push;
    struct Registry;
    PushListener(std::weak_ptr<Registry> registry, uint64_t id) : _registry(std::move(registry)), _id(id) {}

    std::weak_ptr<Registry> _registry;
    uint64_t _id = 0;
};

class Push {
public:
    // How work reaches the main thread (the engine's queue); safe to call from any thread.
    using Post = std::function<void(std::function<void()>)>;
    // Shows a notification the app does not show itself (the system tray); main thread.
    using Tray = std::function<void(const PushMessage&)>;
    using StatusHandler = std::function<void(PushDependencyStatus)>;
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    virtual ~Push();
    Push(const Push&) = delete;
    Push& operator=(const Push&) = delete;

    // Checks what the client needs to work; `done` gets the status on the main thread.
    virtual void CheckAndFixDependencies(StatusHandler done) = 0;
    virtual const PushApp& DefaultApp() const = 0;

    [[nodiscard]] PushListener OnTokenReceived(TokenHandler handler);
    [[nodiscard]] PushListener OnMessageReceived(MessageHandler handler);
    bool HasMessageHandlers() const;

    // Completes later, on the main thread; a failure carries its reason. Subscribing twice is harmless.
    virtual Future<PushResult> SubscribeAsync(const std::string& topic) = 0;
    virtual Future<PushResult> UnsubscribeAsync(const std::string& topic) = 0;

    // Takes a message as if it had come from the network (flows and tests).
    void Deliver(PushMessage message);

    // The app's window has focus (foreground) or not; the host tells.
    void SetInForeground(bool foreground);
    bool InForeground() const;

    // Letters, digits and "-_.~%", 1 to 900 of them, as the messaging service accepts topic names.
    static bool IsValidTopic(std::string_view topic);

protected:
    Push(Post post, Tray tray);

    // Both may be called from any thread; they hand over to the main thread.
    void ReceiveToken(std::string token);
    void Receive(PushMessage message);
    void PostToMain(std::function<void()> work) const;
    // A result for a topic request, later on the main thread.
    Future<PushResult> Answer(PushResult result) const;

    // The first handler was added: a client that starts its work lazily starts it now. Main thread.
    virtual void Activate() {}

private:
    std::shared_ptr<PushListener::Registry> _registry;
    bool _activated = false;
};

}  // namespace velto
