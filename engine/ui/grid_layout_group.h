#pragma once
// GridLayoutGroup puts its children in cells of one size, row by row from
// the top left. The column count comes from the constraint: as many as fit
// the padded width (flexible), a fixed number of columns, or as many as a
// fixed number of rows needs. Counts below 1 are taken as 1.

#include "engine/ui/layout_group.h"

namespace engine {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 s) { m_cellSize = s; }
    Vector2 Spacing() const { return m_spacing; }
    void SetSpacing(Vector2 s) { m_spacing = s; }
    GridConstraint Constraint() const { return m_constraint; }
    void SetConstraint(GridConstraint c) { m_constraint = c; }
    int ConstraintCount() const { return m_constraintCount; }
    void SetConstraintCount(int n) { m_constraintCount = n; }

    // Columns the current children and width give.
    int ColumnCount() const;

    void Arrange() override;
    void Reflect(Fields& fields) override;

private:
    Vector2 m_cellSize{100, 100};
    Vector2 m_spacing{};
    GridConstraint m_constraint = GridConstraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace engine
