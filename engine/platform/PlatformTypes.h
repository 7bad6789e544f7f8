#pragma once
// Registers the component types of the platform layer by name, so scene files can create them even when no
// code of the program refers to them.

namespace velto {

class PlatformTypes {
public:
    static void Register();
};

}  // namespace velto
