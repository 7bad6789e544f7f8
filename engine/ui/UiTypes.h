#pragma once
// Registers every interface component type by name, so scene files can create them even when no code of the
// program includes their headers (the pressable widgets' InteractionTypes too). Safe to call more than once.

namespace velto {

class UiTypes {
public:
    static void Register();
};

}  // namespace velto
