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
    for (LayoutGroup* g : node.GetComponents<LayoutGroup>())
        if (g->Enabled()) return true;
    return false;
}

bool HasController(const Node& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (c->Enabled() && dynamic_cast<ILayoutController*>(c)) return true;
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

void Calculate(Node& node, int axis) {
    if (!node.ActiveSelf()) return;
    for (size_t i = 0; i < node.ChildCount(); ++i) Calculate(*node.Child(i), axis);
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) e->CalculateLayoutInput(axis);
    }
}

void Control(Node& node, int axis) {
    if (!node.ActiveSelf()) return;
    // Fitters size the object first; its groups then place the children inside the final rectangle.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            Component* c = node.ComponentAt(i);
            if (!c->Enabled()) continue;
            auto* controller = dynamic_cast<ILayoutController*>(c);
            if (controller && controller->ControlsSelf() == (pass == 0)) controller->SetLayout(axis);
        }
    if (axis == 1) {
        const Rect r = node.Transform().GetRect();
        for (size_t i = 0; i < node.ComponentCount(); ++i)
            if (auto* controller = dynamic_cast<ILayoutController*>(node.ComponentAt(i))) {
                controller->laidOutWidth = r.width;
                controller->laidOutHeight = r.height;
            }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Control(*node.Child(i), axis);
}

void Rebuild(Node& root) {
    const bool outer = !g_rebuilding;
    g_rebuilding = true;
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Control(root, axis);
    }
    if (outer) g_rebuilding = false;
}

// Marks layouts whose size no longer matches the size they were laid out at, following stretched children.
void CheckSizes(Node& node) {
    if (!node.ActiveSelf()) return;
    const Rect r = node.Transform().GetRect();
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* controller = dynamic_cast<ILayoutController*>(node.ComponentAt(i));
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
    Rebuild(*LayoutRoot(node));
}

void LayoutRebuilder::RebuildDirty() {
    if (g_dirty.empty() || g_rebuilding) return;
    std::vector<Node*> roots;
    for (const Ref<Node>& d : g_dirty)
        if (Node* n = d.get(); n && !n->IsDestroyed() && n->ActiveInHierarchy()) roots.push_back(n);
    g_dirty.clear();
    std::stable_sort(roots.begin(), roots.end(), [](Node* a, Node* b) { return Depth(*a) < Depth(*b); });
    std::vector<Node*> done;
    for (Node* root : roots) {
        // Each rebuild covers the whole subtree, so roots inside a rebuilt one are already done.
        bool covered = false;
        for (Node* d : done)
            if (root->IsChildOf(d)) covered = true;
        if (covered) continue;
        Rebuild(*root);
        done.push_back(root);
    }
}

bool LayoutRebuilder::Rebuilding() { return g_rebuilding; }
size_t LayoutRebuilder::PendingCount() { return g_dirty.size(); }
void LayoutRebuilder::Clear() { g_dirty.clear(); }

}  // namespace velto
