// Deep copies of subtrees (templates, rows, prompts).
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TypeInfo.h"

namespace velto {
namespace {

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

// First of two passes: builds the nodes and freshly created components in pre-order and records
// each original with its copy, leaving component fields to CloneDetached.
std::unique_ptr<Node> CloneStructure(const Node& source, ObjectRemap& remap, ComponentPairs& pairs) {
    auto copy = std::make_unique<Node>(source.Name());
    copy->SetTag(source.Tag());
    copy->SetActive(source.ActiveSelf());
    copy->Transform().CopyValues(source.Transform());
    remap.Add(&source, copy.get());
    for (size_t i = 0; i < source.ComponentCount(); ++i) {
        const Component* original = source.ComponentAt(i);
        const TypeInfo& type = original->Type();
        auto component = type.Create();
        // A component whose type yields no instance is logged and left out, so later components of
        // the copy sit at a lower index than in the source. MatchingComponent allows for that
        // shift.
        if (!component) {
            Log::Error("Cannot copy component " + std::string(type.Name()) + " of " + source.Name());
            continue;
        }
        component->SetEnabled(original->Enabled());
        Component* added = copy->AddComponent(std::move(component));
        remap.Add(original, added);
        pairs.emplace_back(original, added);
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) copy->AddChild(CloneStructure(*source.Child(i), remap, pairs));
    return copy;
}

}  // namespace

// Runs the field pass once the whole structure exists. A component on the first child may refer to
// a node under the last one, and remap can only translate that reference when both copies are
// already recorded.
std::unique_ptr<Node> CloneDetached(const Node* source) {
    if (!source) return nullptr;
    ObjectRemap remap;
    ComponentPairs pairs;
    auto copy = CloneStructure(*source, remap, pairs);
    for (const auto& [original, added] : pairs) original->Type().CopyFields(*original, *added, remap);
    return copy;
}

// With a parent no engine is needed; without one the copy becomes a root of the active scene.
// Fields are filled before the copy joins the tree, so event handlers see complete components.
Node* Instantiate(const Node* source, Node* parent) {
    if (!source) return nullptr;
    Engine* e = Engine::Current();
    if (!parent && !e) {
        Log::Error("Instantiate needs a parent or a running engine");
        return nullptr;
    }
    auto copy = CloneDetached(source);
    if (parent) return parent->AddChild(std::move(copy));
    return e->ActiveScene().AddRoot(std::move(copy));
}

namespace detail {

// Finds the copy by position, counting only creatable types. With source components A, B (not
// creatable) and C, looking for C gives index 1, where the copy holds C. The type name check
// rejects a mismatch, for instance when the wanted component itself was not copied.
Component* MatchingComponent(const Node* source, const Component* component, Node* copy) {
    if (!copy) return nullptr;
    size_t index = 0;
    for (size_t i = 0; i < source->ComponentCount(); ++i) {
        const Component* c = source->ComponentAt(i);
        if (c == component) break;
        if (c->Type().CanCreate()) ++index;
    }
    Component* match = copy->ComponentAt(index);
    return match && match->Type().Name() == component->Type().Name() ? match : nullptr;
}

}  // namespace detail
}  // namespace velto
