#pragma once
// Shared behaviour of the vertical and horizontal groups: children in a row or a column with spacing, sized
// by their layout sizes when the group controls that axis (minimum, then towards preferred, then flexible
// space shared out), else kept at their own size and aligned.

#include "engine/ui/LayoutGroup.h"

namespace velto {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    bool ChildControlWidth() const { return _childControlWidth; }
    bool ChildControlHeight() const { return _childControlHeight; }
    bool ChildScaleWidth() const { return _childScaleWidth; }
    bool ChildScaleHeight() const { return _childScaleHeight; }
    void SetChildForceExpand(bool width, bool height);
    void SetChildControlSize(bool width, bool height);
    void SetChildScale(bool width, bool height);
    bool ReverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool reverse);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

protected:
    virtual bool IsVertical() const = 0;

    float _spacing = 0;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childScaleWidth = false;
    bool _childScaleHeight = false;
    bool _reverseArrangement = false;

private:
    void ChildSizes(const Node& child, int axis, float& min, float& preferred, float& flexible) const;

    VELTO_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup,
                    FIELDS(_spacing, _childForceExpandWidth, _childForceExpandHeight, _childControlWidth,
                           _childControlHeight, _childScaleWidth, _childScaleHeight, _reverseArrangement),
                    METHODS(SetSpacing));
};

}  // namespace velto
