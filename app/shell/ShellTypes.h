#pragma once
// Registers the shell's and the layout helpers' component types by name, so scene files can create them even
// when no code of the program refers to them. Safe to call more than once.

namespace velto {

class ShellTypes {
public:
    static void Register();
};

}  // namespace velto
