#pragma once
// The open and close animation every account overlay and success prompt shares: opening activates the
// object and scales it to (1, 1, 1); closing scales it to (1, 0, 1) and lets the named handler deactivate it.

#include "engine/core/Core.h"

namespace velto {

class AccountOverlay {
public:
    static constexpr float TIME = 0.25f;

    // `handler` (may be null) is called on `target`'s components when the opening ends.
    static void Open(Node* overlay, const char* handler = nullptr, Node* target = nullptr);
    static void Close(Node* overlay, const char* handler, Node* target);
    // Active but collapsed: routines can run on it while nothing of it shows.
    static void ActivateCollapsed(Node* overlay);
};

}  // namespace velto
