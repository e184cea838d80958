/*
 * Checks how UI elements react when something else changes them. The first test counts hierarchy
 * notifications on a component while children, active state and display change around it. The
 * second lets an animator write to a canvas group and an image on the same object and reads the
 * values back.
 */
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
    // The baseline is read after one step, so notifications from building the scene are already
    // counted and later checks are differences from it.
    const int start = listener.heard;
    engine.Step(3);
    EXPECT_EQ(listener.heard, start) << "an unchanged tree stays quiet";

    Element("added", panel.GetTransform(), engine::Rect{0, 0, 1, 1});
    // Two frames are run so that a notification repeated on the second one would show as start +
    // 2.
    engine.Step(2);
    EXPECT_EQ(listener.heard, start + 1) << "a child added";

    engine.FindObject("added")->SetActive(false);
    engine.Step();
    EXPECT_EQ(listener.heard, start + 2) << "a child switched off";

    engine.GetSubsystem<engine::Display>().SetProfile(engine::DisplayProfile::NotchedPhone());
    // No step runs before this check, so the notification has to arrive within SetProfile itself.
    EXPECT_EQ(listener.heard, start + 3) << "the display changed";
}

}  // namespace

#include "engine/animation/animator.h"
#include "engine/ui/canvas_group.h"

namespace {

TEST_F(CanvasNotifications, ClipsDriveGroupAlphaGraphicColourAndFill) {
    auto& panel = Element("panel", engine::Rect{0, 0, 10, 10});
    auto& group = panel.GetObject().AddComponent<engine::CanvasGroup>();
    auto* image = panel.GetObject().GetComponent<engine::Image>();
    image->SetType(engine::ImageType::Filled);
    engine::AnimatorState fade;
    fade.name = "Fade";
    fade.clip.length = 1;
    for (const char* property : {"alpha", "colour.g", "fillAmount"}) {
        engine::PropertyCurve c;
        c.property = property;
        // The curve falls from 1 at time 0 to 0 at time 1, so 0.25 s into the clip each property
        // reads 0.75.
        c.curve = engine::AnimationCurve::Linear(0, 1, 1, 0);
        fade.clip.curves.push_back(c);
    }
    engine::AnimatorLayer layer;
    layer.states.push_back(fade);
    engine::AnimatorController controller;
    controller.layers.push_back(layer);
    auto& animator = panel.GetObject().AddComponent<engine::Animator>();
    animator.SetController(controller);
    animator.Update(0.25f);
    EXPECT_NEAR(group.Alpha(), 0.75f, 1e-4f);
    EXPECT_NEAR(image->GetColour().g, 0.75f, 1e-4f);
    EXPECT_NEAR(image->FillAmount(), 0.75f, 1e-4f);
    EXPECT_FALSE(image->SetAnimatedProperty("colour.q", 1)) << "unknown names are not taken";
}

}  // namespace
