#pragma once
// The desktop's permission question: an in-app dialog on the system overlay ("Allow Velto to send you
// notifications?" with "Allow", "Don't allow" and "Don't allow, don't ask again"); Back dismisses it (denied,
// asked again next time). Answers are remembered in the data folder (PermissionStore).

#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/PermissionStore.h"
#include "engine/platform/Permissions.h"

namespace velto {

class Node;

class OverlayPermissions final : public Permissions {
public:
    static constexpr const char* NODE_NAME = "PermissionDialog";
    static constexpr const char* ALLOW = "Allow";
    static constexpr const char* DONT_ALLOW = "Don't allow";
    static constexpr const char* NEVER = "Don't allow, don't ask again";
    static constexpr float HEIGHT = 360;

    using Permissions::Permissions;
    ~OverlayPermissions() override;

    // The open dialog (its scrim), or null.
    Node* Showing() const { return _showing.get(); }

    // The question the dialog puts for a permission.
    static std::string Question(const std::string& permission);

protected:
    PermissionState State(const std::string& permission) override { return _store.Get(permission); }
    void Remember(const std::string& permission, PermissionState state) override { _store.Set(permission, state); }
    void Ask(const std::string& permission) override;

private:
    void Choose(const std::string& permission, PermissionAnswer answer, bool remember);

    PermissionStore _store;
    Ref<Node> _showing;
};

}  // namespace velto
