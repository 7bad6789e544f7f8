#pragma once
// Registers the input-side component types (buttons, input fields, scroll views, pagers) by name, so scene
// files can create them even when no code of the program includes their headers. Safe to call more than once;
// EventSystem::Install calls it.

#include <vector>

namespace velto {

class TypeInfo;

class InteractionTypes {
public:
    static void Register();
    // The types Register adds.
    static const std::vector<const TypeInfo*>& Types();
};

}  // namespace velto
