#pragma once
// Sizes the layout elements of a list relative to its own rectangle: minimum heights (and widths) as a share
// of the rectangle's height, less the list's spacing. Pages call Refresh() after filling the list; while shown it
// refreshes again when the screen changes size (a turned window gives the list another height).

#include "app/ui/ScreenSize.h"
#include "engine/core/Core.h"

namespace velto {

class SizeFitter final : public Component {
public:
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override { _watch.Stop(); }
    void Start() override;

private:
    ScreenSizeWatch _watch;
    float _horDivideBy = 2;
    float _horCustomDivideBy = 0;
    float _verDivideBy = 2;
    float _verCustomDivideBy = 30;
    bool _useHorizontal = false;
    bool _useVertical = false;
    bool _useOnEnable = true;
    bool _useOnStart = true;
    bool _useSpacings = true;

    VELTO_COMPONENT(SizeFitter, Component,
                    FIELDS(_horDivideBy, _horCustomDivideBy, _verDivideBy, _verCustomDivideBy, _useHorizontal,
                           _useVertical, _useOnEnable, _useOnStart, _useSpacings),
                    METHODS(Refresh));
};

}  // namespace velto
