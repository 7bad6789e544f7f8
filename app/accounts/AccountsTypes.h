#pragma once
// Registers the account overlays' component types by name, so scene and prefab files can create them.
// Safe to call more than once.

namespace velto {

class AccountsTypes {
public:
    static void Register();
};

}  // namespace velto
