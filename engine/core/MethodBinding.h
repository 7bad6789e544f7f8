#pragma once
// A call configured in the layout: target + method name + one argument (button bindings).
// In scene files: {"target": "@Canvas/PageManager:PageManager", "method": "GoToPage", "argument": 2}
// or {"target": "@Row", "method": "OpenTeam", "object": "@Row:TeamItem"} for an object argument.
// A target naming a component calls that component; a target naming an object calls every component on it.

#include <string>

#include "engine/core/Argument.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Ref.h"

namespace velto {

struct MethodBinding {
    Ref<Component> target;
    Ref<Node> targetNode;  // used when no component is named
    std::string method;
    Argument argument;
    bool enabled = true;

    // False (logged) when the target is gone or has no such method; a switched-off binding does nothing.
    bool Invoke() const;
};

template <>
struct FieldTraits<Argument> {
    static void Copy(const Argument& from, Argument& to, const ObjectRemap& remap);
    static bool Load(Argument& to, const FieldSource& source);  // bool, number (whole -> int), string
};

template <>
struct FieldTraits<MethodBinding> {
    static void Copy(const MethodBinding& from, MethodBinding& to, const ObjectRemap& remap);
    static bool Load(MethodBinding& to, const FieldSource& source);
};

}  // namespace velto
