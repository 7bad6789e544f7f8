#pragma once
// Registers every interface component type by name, so scene files can create them even when no code of the
// program includes their headers (the pressable widgets' InteractionTypes and the physics types too). Safe to
// call more than once.

namespace velto {

class TypeInfo;

class UiTypes {
public:
    static void Register();
    // The toolkit's own component types (not app classes derived from them).
    static bool IsToolkitType(const TypeInfo& type);
};

}  // namespace velto
