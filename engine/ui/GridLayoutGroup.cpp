/*
 * Works out how much room a grid of equal cells wants, then places the children in it.
 * CalculateLayoutInput collects the children that SetLayout later reads, so it has to run first.
 * In SetLayout the width pass only writes anchors and cell size; the height pass positions both
 * axes, because a flexible grid needs the final rectangle to know its columns. Setters return
 * early on an unchanged value and otherwise mark the group dirty.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Node.h"

namespace velto {

void GridLayoutGroup::SetCellSize(Vector2 size) {
    if (_cellSize == size) return;
    _cellSize = size;
    MarkDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 spacing) {
    if (_spacing == spacing) return;
    _spacing = spacing;
    MarkDirty();
}

void GridLayoutGroup::SetStartCorner(GridCorner corner) {
    if (_startCorner == corner) return;
    _startCorner = corner;
    MarkDirty();
}

void GridLayoutGroup::SetStartAxis(GridAxis axis) {
    if (_startAxis == axis) return;
    _startAxis = axis;
    MarkDirty();
}

void GridLayoutGroup::SetConstraint(GridConstraint constraint, int count) {
    count = std::max(count, 1);
    if (_constraint == constraint && _constraintCount == count) return;
    _constraint = constraint;
    _constraintCount = count;
    MarkDirty();
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    CollectChildren();
    const int count = static_cast<int>(Children().size());
    // Clamped here as well as in the setter, so the divisions below never see zero whatever the
    // field holds.
    const int constraint = std::max(_constraintCount, 1);
    if (axis == 0) {
        int minColumns = 1, preferredColumns = 1;
        if (_constraint == GridConstraint::FixedColumnCount) {
            minColumns = preferredColumns = constraint;
        } else if (_constraint == GridConstraint::FixedRowCount) {
            // Rounds up to whole columns: 7 children in 3 rows give 2.33, so 3 columns.
            // Subtracting 0.001 keeps rounding noise in an exact quotient from adding a column.
            minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(constraint) - 0.001f));
        } else {
            // The minimum stays at one column, while the preferred count aims at a square: 10
            // children have a root of 3.16, so 4 columns.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        const float pad = static_cast<float>(_padding.Horizontal());
        // Each column brings a gap and the surplus last one is taken off: 3 columns of 100 with
        // spacing 10 want 330 - 10 = 320 plus padding. Flexible size is -1, meaning no opinion.
        SetTotals(pad + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                  pad + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1, 0);
        return;
    }
    int minRows = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraint) - 0.001f));
    } else if (_constraint == GridConstraint::FixedRowCount) {
        minRows = constraint;
    } else {
        // The row count follows from the width already assigned, so the width pass must be
        // finished. Adding one spacing makes up for the last column having no gap: an inner width
        // of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns.
        const float width = GetNode()->Transform().GetRect().width;
        const int columns = std::max(
            1, static_cast<int>(std::floor((width - _padding.Horizontal() + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(columns)));
    }
    const float space = _padding.Vertical() + (_cellSize.y + _spacing.y) * minRows - _spacing.y;
    SetTotals(space, space, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
    const std::vector<Node*>& children = Children();
    if (axis == 0) {
        // Widths and heights first; positions follow once the heights pass knows the final rectangle.
        for (Node* child : children) {
            RectTransform& t = child->Transform();
            t.SetAnchorMin({0, 1});
            t.SetAnchorMax({0, 1});
            t.SetSizeDelta(_cellSize);
        }
        return;
    }
    const int count = static_cast<int>(children.size());
    // With no children the work ends here; the std::clamp calls below need an upper bound of at
    // least 1.
    if (count == 0) return;
    const Rect r = GetNode()->Transform().GetRect();
    const int constraint = std::max(_constraintCount, 1);
    int cellsX = 1, cellsY = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        cellsX = constraint;
        if (count > cellsX) cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
    } else if (_constraint == GridConstraint::FixedRowCount) {
        cellsY = constraint;
        if (count > cellsY) cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
    } else {
        // A step of zero or less cannot be divided by, so the count is unlimited here and cut down
        // to the number of children below.
        cellsX = _cellSize.x + _spacing.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((r.width - _padding.Horizontal() + _spacing.x + 0.001f) /
                                                               (_cellSize.x + _spacing.x))));
        cellsY = _cellSize.y + _spacing.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((r.height - _padding.Vertical() + _spacing.y + 0.001f) /
                                                               (_cellSize.y + _spacing.y))));
    }
    // Relies on the enum's order: odd values are the right corners, values from 2 up the lower
    // ones.
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (_startAxis == GridAxis::Horizontal) {
        perMainAxis = cellsX;
        // Counts the cells really used, so that alignment and mirroring ignore empty room: 2
        // children with space for 5 columns form a block 2 wide and 1 high.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(count / static_cast<float>(perMainAxis))));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, static_cast<int>(std::ceil(count / static_cast<float>(perMainAxis))));
    }
    const Vector2 required(actualX * _cellSize.x + (actualX - 1) * _spacing.x,
                           actualY * _cellSize.y + (actualY - 1) * _spacing.y);
    const Vector2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (_startAxis == GridAxis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors the index within the used block: with 3 columns from a right corner, column 0
        // becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (_cellSize.x + _spacing.x) * x, _cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (_cellSize.y + _spacing.y) * y, _cellSize.y);
    }
}

}  // namespace velto
