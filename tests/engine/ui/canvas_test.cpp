#include "engine/ui/canvas.h"

#include "ui_fixture.h"

namespace {

struct HierarchyListener : engine::Component {
    int heard = 0;
    void OnCanvasHierarchyChanged() override { ++heard; }
};

using CanvasNotifications = test::UIScene;

TEST_F(CanvasNotifications, TreeChangesAndDisplayChangesAreHeardOnce) {
    auto& panel = Element("panel", engine::Rect{0, 0, 10, 10});
    auto& listener = panel.GetObject().AddComponent<HierarchyListener>();
    engine.Step();
    const int start = listener.heard;
    engine.Step(3);
    EXPECT_EQ(listener.heard, start) << "an unchanged tree stays quiet";

    Element("added", panel.GetTransform(), engine::Rect{0, 0, 1, 1});
    engine.Step(2);
    EXPECT_EQ(listener.heard, start + 1) << "a child added";

    engine.FindObject("added")->SetActive(false);
    engine.Step();
    EXPECT_EQ(listener.heard, start + 2) << "a child switched off";

    engine.GetSubsystem<engine::Display>().SetProfile(engine::DisplayProfile::NotchedPhone());
    EXPECT_EQ(listener.heard, start + 3) << "the display changed";
}

}  // namespace
