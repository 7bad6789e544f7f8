#pragma once
// Children in cells of one size, row by row (or column by column); the number of columns follows from the
// width and the cell size unless a constraint fixes the column or row count.

#include "engine/ui/LayoutGroup.h"

namespace velto {

VELTO_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
VELTO_ENUM(GridAxis, Horizontal, Vertical)
VELTO_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 size);
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing);
    GridCorner StartCorner() const { return _startCorner; }
    void SetStartCorner(GridCorner corner);
    GridAxis StartAxis() const { return _startAxis; }
    void SetStartAxis(GridAxis axis);
    GridConstraint Constraint() const { return _constraint; }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraint(GridConstraint constraint, int count = 2);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

private:
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    GridCorner _startCorner = GridCorner::UpperLeft;
    GridAxis _startAxis = GridAxis::Horizontal;
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;

    VELTO_COMPONENT(GridLayoutGroup, LayoutGroup,
                    FIELDS(_cellSize, _spacing, _startCorner, _startAxis, _constraint, _constraintCount));
};

}  // namespace velto
