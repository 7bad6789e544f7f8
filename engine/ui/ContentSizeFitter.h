#pragma once
// Sizes its own rectangle to the minimum or preferred size its components ask for (a scroll content growing
// with its rows, a text box growing with its text), keeping the anchors.

#include "engine/core/Reflection.h"
#include "engine/ui/ILayoutElement.h"

namespace velto {

VELTO_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

class ContentSizeFitter : public Component, public ILayoutController {
public:
    FitMode HorizontalFit() const { return _horizontalFit; }
    FitMode VerticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayout(int axis) override;
    bool ControlsSelf() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;

    VELTO_COMPONENT(ContentSizeFitter, Component, FIELDS(_horizontalFit, _verticalFit));
};

}  // namespace velto
