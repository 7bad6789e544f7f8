#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace velto {
namespace {

std::vector<Ref<Node>> g_dirty;
bool g_rebuilding = false;

bool HasLayoutGroup(const Node& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (c->Enabled() && c->As<LayoutGroup>()) return true;
    }
    return false;
}

bool HasController(const Node& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (c->Enabled() && c->As<ILayoutController>()) return true;
    }
    return false;
}

Node* LayoutRoot(Node& node) {
    Node* root = &node;
    while (root->Parent() && HasLayoutGroup(*root->Parent())) root = root->Parent();
    return root;
}

size_t Depth(const Node& node) {
    size_t d = 0;
    for (const Node* n = node.Parent(); n; n = n->Parent()) ++d;
    return d;
}

// The node and the groups above it up to the layout root: their sizes may follow from the node's.
void MarkChain(Node& node, const Node* root) {
    for (Node* n = &node; n; n = n->Parent()) {
        n->Layout().dirty = true;
        if (n == root) break;
    }
}

void MarkSubtree(Node& node) {
    node.Layout().dirty = true;
    for (size_t i = 0; i < node.ChildCount(); ++i) MarkSubtree(*node.Child(i));
}

float SizeOn(const Node& node, int axis) {
    const Rect r = node.Transform().GetRect();
    return axis == 0 ? r.width : r.height;
}

// Sizes bottom-up, only where something is stale: an unmarked object's layout sizes are still those it reported.
void Calculate(Node& node, int axis) {
    if (!node.ActiveSelf() || !node.Layout().dirty) return;
    for (size_t i = 0; i < node.ChildCount(); ++i) Calculate(*node.Child(i), axis);
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (auto* e = c->As<ILayoutElement>()) e->CalculateLayoutInput(axis);
    }
}

// Rectangles top-down. A child is visited when it is marked or its size on this axis is not the one it had
// when layout last reached it; a child that only moved keeps its inside as it was.
void Control(Node& node, int axis) {
    if (!node.ActiveSelf()) return;
    // Fitters size the object first; its groups then place the children inside the final rectangle.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            Component* c = node.ComponentAt(i);
            if (!c->Enabled()) continue;
            auto* controller = c->As<ILayoutController>();
            if (controller && controller->ControlsSelf() == (pass == 0)) controller->SetLayout(axis);
        }
    const Rect r = node.Transform().GetRect();
    Node::LayoutState& state = node.Layout();
    if (axis == 0) {
        state.width = r.width;
    } else {
        state.height = r.height;
        for (size_t i = 0; i < node.ComponentCount(); ++i)
            if (auto* controller = node.ComponentAt(i)->As<ILayoutController>()) {
                controller->laidOutWidth = r.width;
                controller->laidOutHeight = r.height;
            }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        if (!child.ActiveSelf()) continue;
        Node::LayoutState& cs = child.Layout();
        const bool resized = SizeOn(child, axis) != (axis == 0 ? cs.width : cs.height);
        // A new width can change the heights the child and what is inside it ask for (wrapped text).
        if (resized && axis == 0) cs.dirty = true;
        if (resized || cs.dirty) Control(child, axis);
    }
}

void ClearMarks(Node& node) {
    if (!node.ActiveSelf() || !node.Layout().dirty) return;
    node.Layout().dirty = false;
    for (size_t i = 0; i < node.ChildCount(); ++i) ClearMarks(*node.Child(i));
}

void Rebuild(Node& root) {
    const bool outer = !g_rebuilding;
    g_rebuilding = true;
    root.Layout().dirty = true;
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Control(root, axis);
    }
    ClearMarks(root);
    if (outer) g_rebuilding = false;
}

// Marks layouts whose size no longer matches the size they were laid out at, following stretched children.
void CheckSizes(Node& node) {
    if (!node.ActiveSelf()) return;
    const Rect r = node.Transform().GetRect();
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* controller = node.ComponentAt(i)->As<ILayoutController>();
        if (controller && (controller->laidOutWidth != r.width || controller->laidOutHeight != r.height)) {
            LayoutRebuilder::MarkLayoutForRebuild(node);
            break;
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        const RectTransform& t = child.Transform();
        // A child with equal anchors keeps its size whatever its parent's size.
        if (t.AnchorMin() != t.AnchorMax()) CheckSizes(child);
    }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(Node& node) {
    if (g_rebuilding || node.IsDestroyed()) return;
    Node* root = LayoutRoot(node);
    MarkChain(node, root);
    if (!HasController(*root)) return;
    for (const Ref<Node>& d : g_dirty)
        if (d.get() == root) return;
    g_dirty.emplace_back(root);
}

void LayoutRebuilder::RectChanged(Node& node) {
    if (g_rebuilding) return;
    if (node.Parent() && HasLayoutGroup(*node.Parent())) MarkLayoutForRebuild(node);
    CheckSizes(node);
}

void LayoutRebuilder::ForceRebuild(Node& node) {
    if (node.IsDestroyed()) return;
    // Everything again, whatever is marked: callers use it to read results they cannot otherwise be sure of.
    Node& root = *LayoutRoot(node);
    MarkSubtree(root);
    Rebuild(root);
}

void LayoutRebuilder::RebuildDirty() {
    if (g_dirty.empty() || g_rebuilding) return;
    std::vector<Node*> roots;
    for (const Ref<Node>& d : g_dirty)
        if (Node* n = d.get(); n && !n->IsDestroyed() && n->ActiveInHierarchy()) roots.push_back(n);
    g_dirty.clear();
    std::stable_sort(roots.begin(), roots.end(), [](Node* a, Node* b) { return Depth(*a) < Depth(*b); });
    for (Node* root : roots) {
        // A root inside one rebuilt before is done when that rebuild reached it (its mark is gone).
        if (root->Layout().dirty) Rebuild(*root);
    }
}

bool LayoutRebuilder::Rebuilding() { return g_rebuilding; }
size_t LayoutRebuilder::PendingCount() { return g_dirty.size(); }
void LayoutRebuilder::Clear() { g_dirty.clear(); }

}  // namespace velto
