#pragma once
// Registers the 2D physics component types by name, so scene files can create them even when no code of the
// program includes their headers. Safe to call more than once.

namespace velto {

class PhysicsTypes {
public:
    static void Register();
};

}  // namespace velto
