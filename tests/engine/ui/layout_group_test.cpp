/*
 * Checks where the vertical, horizontal and grid layout groups put their children. The fixture
 * supplies a panel and a way to fill it; each test adds one group to the panel, sets it up, adds
 * children, runs a layout pass and compares canvas rectangles. The y axis points up, so the
 * panel's top edge is at 500 and stacking from the top means subtracting from it.
 */
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/vertical_layout_group.h"
#include "ui_fixture.h"

using engine::Rect;
using engine::Vector2;
using test::ExpectRect;

namespace {

struct LayoutGroups : test::UIScene {
    // A 300 x 400 panel at (100, 100).
    engine::RectTransform& panel = Element("panel", Rect{100, 100, 300, 400});
    // Kept in creation order, which is also the order the groups place them in.
    std::vector<engine::RectTransform*> children;

    void AddChildren(int n, Vector2 size) {
        for (int i = 0; i < n; ++i)
            children.push_back(&Element("c" + std::to_string(i), panel.GetTransform(), Rect{0, 0, size.x, size.y}));
    }
};

TEST_F(LayoutGroups, VerticalStacksFromTheTopWithPaddingAndSpacing) {
    auto& group = panel.GetObject().AddComponent<engine::VerticalLayoutGroup>();
    group.SetPadding({10, 20, 30, 0});
    group.SetSpacing(5);
    AddChildren(3, {50, 40});
    children[1]->GetObject().SetActive(false);  // skipped, leaves no gap
    canvas->UpdateLayout();
    // Left padding 10 gives x = 110, and top padding 30 gives y = 500 - 30 - 40 = 430. The third
    // child follows one spacing lower, at 385.
    ExpectRect(children[0]->CanvasRect(), {110, 500 - 30 - 40, 50, 40}, "first");
    ExpectRect(children[2]->CanvasRect(), {110, 500 - 30 - 40 - 5 - 40, 50, 40}, "third");

    // Controlled and expanded: the width fills the padding box, the height
    // is shared out.
    group.SetChildControl(true, true);
    group.SetChildForceExpand(true, true);
    canvas->UpdateLayout();
    // The two active children share 400 - 30 - 5 = 365, so each is 182.5 high and the last one
    // ends exactly on the panel's bottom edge at 100.
    const float h = (400 - 30 - 5) / 2.0f;
    ExpectRect(children[0]->CanvasRect(), {110, 500 - 30 - h, 270, h}, "expanded first");
    ExpectRect(children[2]->CanvasRect(), {110, 100, 270, h}, "expanded last");
}

TEST_F(LayoutGroups, HorizontalLinesUpFromTheLeftAndAligns) {
    auto& group = panel.GetObject().AddComponent<engine::HorizontalLayoutGroup>();
    group.SetSpacing(10);
    group.SetAlignment(engine::ChildAlignment::MiddleCentre);
    AddChildren(2, {100, 50});
    engine.Step();  // the frame's layout pass places them too
    // Block of 210 centred in 300; each child centred in the 400 height.
    ExpectRect(children[0]->CanvasRect(), {145, 275, 100, 50}, "left");
    ExpectRect(children[1]->CanvasRect(), {255, 275, 100, 50}, "right");
}

TEST_F(LayoutGroups, GridFillsRowsByItsConstraint) {
    auto& grid = panel.GetObject().AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({80, 60});
    grid.SetSpacing({10, 20});
    // The children ask for 1 x 1, so the 80 x 60 seen below can only come from the grid's cell
    // size.
    AddChildren(5, {1, 1});
    struct Case {
        const char* name;
        engine::GridConstraint constraint;
        int count;
        int columns;
    } cases[] = {
        {"flexible: as many as fit 300", engine::GridConstraint::Flexible, 0, 3},
        {"two columns", engine::GridConstraint::FixedColumnCount, 2, 2},
        {"two rows need three columns", engine::GridConstraint::FixedRowCount, 2, 3},
        {"a count below one is one", engine::GridConstraint::FixedColumnCount, 0, 1},
    };
    // One grid is reused, so each case sets both the constraint and the count before the layout
    // pass. Flexible gives three columns because 3 * 80 + 2 * 10 = 260 fits in 300 while four
    // would need 350.
    for (const Case& c : cases) {
        grid.SetConstraint(c.constraint);
        grid.SetConstraintCount(c.count);
        canvas->UpdateLayout();
        EXPECT_EQ(grid.ColumnCount(), c.columns) << c.name;
        for (int i = 0; i < 5; ++i) {
            const int col = i % c.columns, row = i / c.columns;
            // Cells repeat every 90 across and 80 down. With three columns, child 4 is at column
            // 1, row 1, so its corner is (190, 360).
            ExpectRect(children[i]->CanvasRect(), {100.0f + col * 90, 500.0f - 60 - row * 80, 80, 60}, c.name);
        }
    }
}

}  // namespace
