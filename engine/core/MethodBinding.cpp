/*
 * Loads, copies and runs calls that are configured as data. Load resolves the target, method name
 * and argument from a FieldSource, Copy redirects object references when a subtree is cloned, and
 * Invoke makes the call. A component target takes precedence over a node target throughout.
 */
#include "engine/core/MethodBinding.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TypeInfo.h"

namespace velto {

// A disabled or nameless binding returns false without a log line. For a node target the result is
// true once the message has been sent, whatever the receivers did with it.
bool MethodBinding::Invoke() const {
    if (!enabled || method.empty()) return false;
    if (Component* c = target.get()) return c->CallMethod(method, argument);
    if (Node* n = targetNode.get()) {
        n->SendMessage(method, argument);
        return true;
    }
    Log::Warning("Binding " + method + " has no target");
    return false;
}

// Only node and component arguments go through remap, so that a reference into the cloned subtree
// follows the clone; plain values are copied as they are.
void FieldTraits<Argument>::Copy(const Argument& from, Argument& to, const ObjectRemap& remap) {
    if (auto n = from.AsNode())
        to = Argument(Ref<Node>(remap.Map(n->get())));
    else if (auto c = from.AsComponent())
        to = Argument(Ref<Component>(remap.Map(c->get())));
    else
        to = from;
}

bool FieldTraits<Argument>::Load(Argument& to, const FieldSource& source) {
    // Resetting first means a null source loads successfully as an empty argument.
    to = Argument();
    if (source.IsNull()) return true;
    if (auto b = source.GetBool()) {
        to = Argument(*b);
        return true;
    }
    if (auto n = source.GetNumber()) {
        // 2 becomes an int and 2.5 a float. 3000000000 is whole but does not fit an int, so it
        // becomes a float too; the bound is what keeps the cast to int defined.
        if (*n == std::floor(*n) && std::fabs(*n) < 2147483647.0)
            to = Argument(static_cast<int>(*n));
        else
            to = Argument(static_cast<float>(*n));
        return true;
    }
    if (auto s = source.GetString()) {
        to = Argument(std::move(*s));
        return true;
    }
    return source.Fail("expected a bool, a number or a string");
}

void FieldTraits<MethodBinding>::Copy(const MethodBinding& from, MethodBinding& to, const ObjectRemap& remap) {
    to.target = remap.Map(from.target.get());
    to.targetNode = remap.Map(from.targetNode.get());
    to.method = from.method;
    FieldTraits<Argument>::Copy(from.argument, to.argument, remap);
    to.enabled = from.enabled;
}

bool FieldTraits<MethodBinding>::Load(MethodBinding& to, const FieldSource& source) {
    to = MethodBinding();
    if (source.IsNull()) return true;
    // Failures are collected here rather than returned at once, so the remaining members are still
    // loaded.
    bool ok = true;
    if (auto target = source.Member("target")) {
        if (!target->IsNull()) {
            to.target = target->ResolveComponent(Component::StaticType());
            // The node is tried only when the source names no component, so at most one of the two
            // targets is set.
            if (!to.target) to.targetNode = target->ResolveNode();
            if (!to.target && !to.targetNode) ok = target->Fail("binding target not found");
        }
    }
    if (auto method = source.Member("method")) {
        if (!FieldTraits<std::string>::Load(to.method, *method)) ok = false;
    } else {
        ok = source.Fail("binding without a method");
    }
    // "object" wins over "argument": when it is present, even as null, "argument" is not read.
    if (auto object = source.Member("object")) {
        if (!object->IsNull()) {
            if (Component* c = object->ResolveComponent(Component::StaticType()))
                to.argument = Argument(Ref<Component>(c));
            else if (Node* n = object->ResolveNode())
                to.argument = Argument(Ref<Node>(n));
            else
                ok = object->Fail("binding argument not found");
        }
    } else if (auto argument = source.Member("argument")) {
        if (!FieldTraits<Argument>::Load(to.argument, *argument)) ok = false;
    }
    if (auto enabled = source.Member("enabled"))
        if (!FieldTraits<bool>::Load(to.enabled, *enabled)) ok = false;
    return ok;
}

}  // namespace velto
