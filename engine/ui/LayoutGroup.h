#pragma once
// Base of the layout groups: sets the rectangles of its active children (those not ignoring layout), in sibling
// order, inside its own rectangle less the padding, and reports the totals as its own layout sizes so a fitter
// or an enclosing group can size it.

#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchorField.h"

namespace velto {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;

    VELTO_RECORD(RectOffset, FIELDS(left, right, top, bottom));
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& Padding() const { return _padding; }
    void SetPadding(RectOffset padding);
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    // Totals computed by the last CalculateLayoutInput of each axis.
    float MinSize(int axis) const override { return _totalMin[axis]; }
    float PreferredSize(int axis) const override { return _totalPreferred[axis]; }
    float FlexibleSize(int axis) const override { return _totalFlexible[axis]; }

    // Asks for a rebuild of the layout this group belongs to.
    void MarkDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnChildrenChanged() override;

    // The children taking part, in sibling order (refreshed by CalculateLayoutInput(0)).
    const std::vector<Node*>& Children() const { return _children; }
    void CollectChildren();
    void SetTotals(float min, float preferred, float flexible, int axis);
    // Where a block of `requiredSpaceWithoutPadding` starts on the axis (from the left or from the top).
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    // Places a child from the parent's left (axis 0) or top (axis 1) edge; with size < 0 it keeps its size.
    static void SetChildAlongAxis(Node& child, int axis, float pos, float size = -1, float scaleFactor = 1);

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    std::vector<Node*> _children;
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};

    VELTO_COMPONENT(LayoutGroup, Component, FIELDS(_padding, _childAlignment));
};

}  // namespace velto
