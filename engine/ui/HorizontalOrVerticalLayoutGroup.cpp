/*
 * Measures and places children in one line, with IsVertical choosing its direction. Along the line
 * the children's sizes add up; across it the largest child decides. CalculateLayoutInput collects
 * the children and stores the totals of an axis, and SetLayout reads those totals back to share
 * out the real size, so it must run after the input pass of the same axis. Both go through
 * ChildSizes and ScaleOf, which keeps measuring and placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/LayoutUtility.h"

namespace velto {

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
    if (_spacing == spacing) return;
    _spacing = spacing;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    if (_childForceExpandWidth == width && _childForceExpandHeight == height) return;
    _childForceExpandWidth = width;
    _childForceExpandHeight = height;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildControlSize(bool width, bool height) {
    if (_childControlWidth == width && _childControlHeight == height) return;
    _childControlWidth = width;
    _childControlHeight = height;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildScale(bool width, bool height) {
    if (_childScaleWidth == width && _childScaleHeight == height) return;
    _childScaleWidth = width;
    _childScaleHeight = height;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool reverse) {
    if (_reverseArrangement == reverse) return;
    _reverseArrangement = reverse;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const Node& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    const bool control = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool expand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    if (!control) {
        // A child whose size the group does not control counts with its own size as both minimum
        // and preferred.
        const Vector2 sd = child.Transform().SizeDelta();
        min = axis == 0 ? sd.x : sd.y;
        preferred = min;
        flexible = 0;
    } else {
        const LayoutUtility::Sizes sizes = LayoutUtility::GetSizes(child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    }
    // Applies to uncontrolled children too: their slot grows with the free space, and SetLayout
    // aligns them inside it.
    if (expand) flexible = std::max(flexible, 1.f);
}

static float ScaleOf(const Node& child, int axis, bool useScale) {
    if (!useScale) return 1;
    const Vector3 s = child.Transform().LocalScale();
    return axis == 0 ? s.x : s.y;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    CollectChildren();
    const bool vertical = IsVertical();
    const float padding = axis == 0 ? _padding.Horizontal() : _padding.Vertical();
    const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True when this axis runs across the line: the width of a column or the height of a row.
    const bool alongOtherAxis = vertical != (axis == 1);
    for (Node* child : Children()) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        const float scale = ScaleOf(*child, axis, useScale);
        min *= scale;
        preferred *= scale;
        flexible *= scale;
        if (alongOtherAxis) {
            // Padding is added per child because only the largest sum survives; along the line it
            // is counted once, as the starting value.
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !Children().empty()) {
        // The loop added a gap after every child, one too many: three children of 50 with spacing
        // 10 reach 180, and 170 is right.
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetTotals(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const Rect r = GetNode()->Transform().GetRect();
    const float size = axis == 0 ? r.width : r.height;
    const bool control = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
    const bool alongOtherAxis = IsVertical() != (axis == 1);
    const float alignment = AlignmentOnAxis(axis);
    const float padding = axis == 0 ? _padding.Horizontal() : _padding.Vertical();

    // Reverses a copy, so the group's own child list keeps its order for later passes.
    std::vector<Node*> children = Children();
    if (_reverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        const float innerSize = size - padding;
        for (Node* child : children) {
            float min, preferred, flexible;
            ChildSizes(*child, axis, min, preferred, flexible);
            const float scale = ScaleOf(*child, axis, useScale);
            // Fills the inner size only if the child is flexible, and never goes below its
            // minimum. With 200 available, minimum 50 and preferred 120, an inflexible child gets
            // 120 and a flexible one 200; with 30 available both get 50 and overflow.
            const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            const float start = StartOffset(axis, required * scale);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required, scale);
            } else {
                const Vector2 sd = child->Transform().SizeDelta();
                // Places the child within its slot by the alignment: a slot of 200, a child of 80
                // and alignment 0.5 shift it by 60.
                const float offsetInCell = (required - (axis == 0 ? sd.x : sd.y)) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell, -1, scale);
            }
        }
        return;
    }

    float pos = axis == 0 ? _padding.left : _padding.top;
    float flexibleMultiplier = 0;
    const float totalPreferred = PreferredSize(axis);
    const float totalMin = MinSize(axis);
    const float totalFlexible = FlexibleSize(axis);
    const float surplus = size - totalPreferred;
    // Spare room moves the whole line by the alignment if no child is flexible; otherwise it is
    // split by weight. A surplus of 90 over a total weight of 3 gives 30 per unit, so a child of
    // weight 2 grows by 60.
    if (surplus > 0) {
        if (totalFlexible == 0)
            pos = StartOffset(axis, totalPreferred - padding);
        else if (totalFlexible > 0)
            flexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0;
    // Between the two totals all children grow from minimum to preferred by the same fraction:
    // totals of 100 and 300 in a size of 200 give 0.5, so a child with 40 and 100 gets 70. Equal
    // totals would divide by zero and keep 0.
    if (totalMin != totalPreferred) minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.f, 1.f);

    for (Node* child : children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        const float scale = ScaleOf(*child, axis, useScale);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, childSize, scale);
        } else {
            const Vector2 sd = child->Transform().SizeDelta();
            const float offsetInCell = (childSize - (axis == 0 ? sd.x : sd.y)) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell, -1, scale);
        }
        // The child's size is unscaled, but the room it takes is not: size 100 at scale 0.5 with
        // spacing 10 moves on by 60.
        pos += childSize * scale + _spacing;
    }
}

}  // namespace velto
