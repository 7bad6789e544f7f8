#pragma once
// What a component tells layout groups and fitters about the size its object wants. A value below 0 means
// "no opinion"; among the components of one object, the highest priority with an opinion wins, and between
// equal priorities the larger value.

namespace velto {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    // Called bottom-up before the sizes of that axis are read (axis 0 = width, 1 = height).
    virtual void CalculateLayoutInput(int /*axis*/) {}

    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;
    virtual int LayoutPriority() const { return 0; }
};

// A component that sets rectangles: its own (a fitter) or its children's (a layout group).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Called top-down, width first (axis 0) for the whole tree, then height (axis 1).
    virtual void SetLayout(int axis) = 0;
    // Controls its own rectangle (fitters) rather than its children's; runs first on an object.
    virtual bool ControlsSelf() const { return false; }

    // The object's size when the last rebuild finished; a different size later calls for a new rebuild.
    float laidOutWidth = -1, laidOutHeight = -1;
};

}  // namespace velto
