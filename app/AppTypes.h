#pragma once
// Registers every component type of the app (and the toolkit's) by name, so scene files can create them even
// when no code of the program refers to them. A new subsystem adds its own registrar call here.

namespace velto {

class AppTypes {
public:
    static void Register();
};

}  // namespace velto
