#pragma once
// Registers every component type of the app (and the toolkit's) by name, so scene files can create them even
// when no code of the program refers to them. A new subsystem adds its own registrar call here.

namespace velto {

class AppTypes {
public:
    static void Register();
    // A new run of the app in this process (a relaunch, the next flow of a folder run): the state the app keeps
    // for the life of a process starts over, as it would in a new process on the phone.
    static void BeginProcess();
};

}  // namespace velto
