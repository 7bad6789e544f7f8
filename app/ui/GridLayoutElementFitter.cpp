#include "app/ui/GridLayoutElementFitter.h"

#include "app/ui/ScreenSize.h"
#include "engine/ui/GridLayoutGroup.h"

namespace velto {

void GridLayoutElementFitter::Refresh() {
    auto* grid = GetComponent<GridLayoutGroup>();
    if (!grid) return;
    RectTransform& own = GetNode()->Transform();
    own.SetSizeDelta({0, 0});
    // Without columns or rows there is no cell to size.
    if (_columnCount <= 0 || _rowCount <= 0) return;
    const float spacing = grid->Spacing().x;
    // The layouts are tuned to this formula, the column-per-spacing term included; only a zero spacing is
    // left out, as it would make the cells endless.
    const float spacingTerm = spacing != 0 ? static_cast<float>(_columnCount) / spacing : 0.f;
    const int padding = (grid->Padding().left + grid->Padding().right) / 2;
    const float width = static_cast<float>(ScreenSize::Width() / _columnCount) - spacingTerm - padding - 10;
    const float height = -own.GetRect().y / static_cast<float>(_rowCount);
    grid->SetCellSize({width, height});
}

}  // namespace velto
