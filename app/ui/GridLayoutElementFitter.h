#pragma once
// Sizes the cells of its grid from the screen width and its own height: `_columnCount` across the screen,
// `_rowCount` down its rectangle; when shown, and again when the screen changes size while it is shown.

#include "app/ui/ScreenSize.h"
#include "engine/core/Core.h"

namespace velto {

class GridLayoutElementFitter final : public Component {
public:
    void Refresh();

protected:
    void OnEnable() override {
        Refresh();
        _watch.Start([this] { Refresh(); });
    }
    void OnDisable() override { _watch.Stop(); }

private:
    ScreenSizeWatch _watch;
    int _columnCount = 2;
    int _rowCount = 2;

    VELTO_COMPONENT(GridLayoutElementFitter, Component, FIELDS(_columnCount, _rowCount), METHODS(Refresh));
};

}  // namespace velto
