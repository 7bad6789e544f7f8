#pragma once
// Clips its object's children to its rectangle (a scissor rectangle: the screen bounds of the rectangle).
// The object's own graphic is drawn unless ShowMaskGraphic is off; taps outside the rectangle do not reach
// the children.

#include "engine/core/Reflection.h"

namespace velto {

class Mask : public Component {
public:
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show);

    // The mask is switched on (the draw pass visits only active objects).
    bool Clips() const { return Enabled(); }

private:
    bool _showMaskGraphic = true;

    VELTO_COMPONENT(Mask, Component, FIELDS(_showMaskGraphic));
};

}  // namespace velto
