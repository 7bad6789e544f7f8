/*
 * Shared groundwork for layout groups: it gathers the children taking part, keeps the totals per
 * axis, and turns a position counted from the left or top into a child's anchored position. A
 * change of padding, alignment, children or enabled state marks the layout dirty rather than
 * moving anything at once.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace velto {

void LayoutGroup::SetPadding(RectOffset padding) {
    if (_padding == padding) return;
    _padding = padding;
    MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
    if (_childAlignment == alignment) return;
    _childAlignment = alignment;
    MarkDirty();
}

void LayoutGroup::MarkDirty() {
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

void LayoutGroup::OnEnable() { MarkDirty(); }
void LayoutGroup::OnDisable() { MarkDirty(); }
void LayoutGroup::OnChildrenChanged() { MarkDirty(); }

// The list holds plain pointers and is rebuilt from scratch, so it is only as fresh as the last
// call.
void LayoutGroup::CollectChildren() {
    _children.clear();
    const Node* node = GetNode();
    if (!node) return;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->Child(i);
        if (LayoutUtility::TakesPart(*child)) _children.push_back(child);
    }
}

void LayoutGroup::SetTotals(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Reads the anchor as a cell of a grid three wide: value 5 gives (5 % 3) * 0.5 = 1 across and
    // (5 / 3) * 0.5 = 0.5 down.
    const int a = static_cast<int>(_childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const Rect r = GetNode()->Transform().GetRect();
    const float available = axis == 0 ? r.width : r.height;
    // Width 300 with padding 10 + 10 and content 200 leaves 80; centred, the block starts at 10 +
    // 40 = 50. If the content is too big the surplus is negative, and any alignment but left or
    // top moves the start back.
    const float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Node& child, int axis, float pos, float size, float scaleFactor) {
    RectTransform& t = child.Transform();
    // Anchored to the parent's upper-left corner, so positions count from the left and from the top.
    t.SetAnchorMin({0, 1});
    t.SetAnchorMax({0, 1});
    Vector2 sizeDelta = t.SizeDelta();
    // With equal anchors the size delta is the size itself, so it can be written from `size` or
    // read back.
    if (size >= 0) {
        if (axis == 0)
            sizeDelta.x = size;
        else
            sizeDelta.y = size;
        t.SetSizeDelta(sizeDelta);
    } else {
        size = axis == 0 ? sizeDelta.x : sizeDelta.y;
    }
    Vector2 position = t.AnchoredPosition();
    const Vector2 pivot = t.Pivot();
    // The anchored position refers to the pivot, and y grows upward. Width 100 at pos 20 with
    // pivot 0.5 gives x = 70; height 40 at pos 10 gives y = -30.
    if (axis == 0)
        position.x = pos + size * pivot.x * scaleFactor;
    else
        position.y = -pos - size * (1 - pivot.y) * scaleFactor;
    t.SetAnchoredPosition(position);
}

}  // namespace velto
