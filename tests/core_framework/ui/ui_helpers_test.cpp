/*
 * Exercises the small UI helpers one at a time, each test in a fresh scene with an engine, a
 * canvas and fake managers. Where the helper is a component, the test adds it to a new object,
 * drives it, and reads the outcome from the transform, label, active flag or time scale it acts
 * on. The follower and the limit are read after an engine step, while the grid, the spinner and
 * the text lookup answer within the call.
 */
#include <gtest/gtest.h>

#include "core_framework/ui/helpers/canvas_positioning_extensions.h"
#include "core_framework/ui/helpers/layout_gameobject_in_grid.h"
#include "core_framework/ui/helpers/loading_spinner_widget.h"
#include "core_framework/ui/helpers/non_drawing_graphic.h"
#include "core_framework/ui/helpers/object_limit.h"
#include "core_framework/ui/helpers/pause_time_scale.h"
#include "core_framework/ui/helpers/ui_follow_world_space_object.h"
#include "core_framework/ui/helpers/ui_text_lookup.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "ui_test_scene.h"

using namespace BRCore::UI;
using engine::Vector3;

namespace {

using Helpers = test::UIScene;

TEST_F(Helpers, PauseTimeScaleNestsUntilTheLastOneGoes) {
    engine::SceneObject& a = engine.CreateObject("pauseA");
    a.AddComponent<PauseTimeScale>();
    engine::SceneObject& b = engine.CreateObject("pauseB");
    b.AddComponent<PauseTimeScale>();
    EXPECT_EQ(engine::Time::Scale(), 0);
    // Pauses are counted, so the scale stays at 0 while b is left. Each Destroy is followed by a
    // step so that the removal has taken effect before the scale is read.
    engine.Destroy(a);
    engine.Step();
    EXPECT_EQ(engine::Time::Scale(), 0) << "one pause still lives";
    engine.Destroy(b);
    engine.Step();
    EXPECT_EQ(engine::Time::Scale(), 1);
    EXPECT_EQ(PauseTimeScale::PauseCount(), 0);
}

TEST_F(Helpers, GridLayoutOfChildren) {
    // Cells are 2 apart, columns along +x and rows along -z. With 3 columns, child 6 is in column
    // 6 % 3 = 0 and row 6 / 3 = 2, hence (0, 0, -4); with 0 columns it stays in the first row at x
    // = 6 * 2 = 12.
    struct Case {
        const char* name;
        int columns;
        int child;
        Vector3 position;
    } cases[] = {
        {"3 columns: child 6 starts the third row", 3, 6, {0, 0, -4}},
        {"3 columns: child 5 ends the second row", 3, 5, {4, 0, -2}},
        {"no columns: one row", 0, 6, {12, 0, 0}},
        {"negative columns: one row", -2, 3, {6, 0, 0}},
    };
    engine::SceneObject& grid = engine.CreateObject("grid");
    for (int i = 0; i < 7; ++i) engine.CreateObject("c" + std::to_string(i), &grid.GetTransform());
    auto& layout = grid.AddComponent<LayoutGameobjectInGrid>();
    layout.scale = {2, 2};
    for (const Case& c : cases) {
        layout.columns = c.columns;
        layout.Layout();
        EXPECT_EQ(grid.GetTransform().Child(c.child)->LocalPosition(), c.position) << c.name;
    }
}

TEST_F(Helpers, SpinnerFollowsThePendingRequests) {
    engine::SceneObject& spinnerObject = engine.CreateObject("spinner");
    engine::SceneObject& extra = engine.CreateObject("extra");
    auto& spinner = spinnerObject.AddComponent<LoadingSpinnerWidget>();
    EXPECT_FALSE(spinnerObject.ActiveSelf()) << "off when created";
    spinner.SetTurnOnObjects({engine::Ref<engine::SceneObject>(&extra)});
    // If the count fell to -1 here, the two AddRequest calls would bring it only to 1, and the
    // first RemoveRequest after them would hide the spinner too early.
    spinner.RemoveRequest();  // unmatched: stays at 0, off
    EXPECT_EQ(spinner.PendingRequests(), 0);
    spinner.AddRequest();
    spinner.AddRequest();
    EXPECT_TRUE(spinnerObject.ActiveSelf());
    EXPECT_TRUE(extra.ActiveSelf());
    spinner.RemoveRequest();
    EXPECT_TRUE(spinnerObject.ActiveSelf());
    spinner.RemoveRequest();
    EXPECT_FALSE(spinnerObject.ActiveSelf());
    EXPECT_FALSE(extra.ActiveSelf());
}

TEST_F(Helpers, CanvasPositionsAreRelativeToTheCanvasCentre) {
    canvas->SetReferenceResolution({540, 960});  // a 540 x 960 canvas on the 1080 x 1920 phone
    // Both axes are measured from the centre, as in (1 - 0.5) * 540 = 270 and (0 - 0.5) * 960 =
    // -480, and the depth of 7 is dropped.
    EXPECT_EQ(CanvasPositioningExtensions::ViewportToCanvasPosition(*canvas, {0.5f, 0.5f, 7}), (Vector3{0, 0, 0}));
    EXPECT_EQ(CanvasPositioningExtensions::ViewportToCanvasPosition(*canvas, {1, 0, 0}), (Vector3{270, -480, 0}));
    EXPECT_EQ(CanvasPositioningExtensions::ScreenToCanvasPosition(*canvas, {1080, 1920, 0}), (Vector3{270, 480, 0}));

    engine::SceneObject& camObject = engine.CreateObject("camera");
    camObject.SetTag(engine::Camera::MAIN_CAMERA_TAG);
    camObject.GetTransform().SetPosition({0, 0, -10});
    camObject.AddComponent<engine::Camera>();
    EXPECT_EQ(CanvasPositioningExtensions::WorldToCanvasPosition(*canvas, {0, 0, 5}), (Vector3{0, 0, 0}));

    // A label following a world object sits over it, plus its offset.
    engine::SceneObject& target = engine.CreateObject("target");
    engine::SceneObject& label = engine.CreateObject("label", &canvas->GetTransform());
    auto& follow = label.AddComponent<UIFollowWorldSpaceObject>();
    follow.SetCanvas(canvas);
    follow.SetTarget(&target.GetTransform());
    follow.SetOffset({10, 20});
    engine.Step();
    // Moved after a first step, so the label must track the target and not just take its place
    // once. The point gives (0.75 - 0.5) * 540 = 135 and (0.25 - 0.5) * 960 = -240 before the
    // offset.
    target.GetTransform().SetPosition(camObject.GetComponent<engine::Camera>()->ViewportToWorldPoint({0.75f, 0.25f, 10}));
    engine.Step();
    const Vector3 p = label.GetTransform().LocalPosition();
    EXPECT_NEAR(p.x, 135 + 10, 1e-2f);
    EXPECT_NEAR(p.y, -240 + 20, 1e-2f);
}

struct Localised : UITextLookup::IDelegate {
    int calls = 0;
    void OnTextLocalised() override { ++calls; }
};

TEST_F(Helpers, TextLookupAsksOncePerKey) {
    text.texts = {{"Menu.Play", "Play"}, {"Menu.Quit", "Quit"}};
    engine::SceneObject& o = engine.CreateObject("label");
    auto& label = o.AddComponent<engine::TextLabel>();
    auto& lookup = o.AddComponent<UITextLookup>();
    Localised delegate;
    lookup.SetDelegate(&delegate);
    lookup.SetText("Menu.Play");
    EXPECT_EQ(label.Text(), "Play");
    // Makes a second lookup visible: were the same key resolved again, "Play" would replace this
    // text. The repeated key does not reach the delegate either, hence 2 calls from three SetText
    // calls.
    label.SetText("changed by hand");
    lookup.SetText("Menu.Play");  // the key already shown: nothing
    EXPECT_EQ(label.Text(), "changed by hand");
    lookup.SetText("Menu.Quit");
    EXPECT_EQ(label.Text(), "Quit");
    EXPECT_EQ(delegate.calls, 2);
}

TEST_F(Helpers, ObjectLimitClampsEachAxisAndNonDrawingGraphicDrawsNothing) {
    engine::SceneObject& o = engine.CreateObject("limited");
    auto& limit = o.AddComponent<ObjectLimit>();
    limit.minY = -1;
    // x comes down to 1, a limit left at its default, y comes up to minY, and z is already in
    // range.
    o.GetTransform().SetLocalPosition({5, -3, 0.5f});
    engine.Step();
    EXPECT_EQ(o.GetTransform().LocalPosition(), (Vector3{1, -1, 0.5f}));

    engine::SceneObject& surface = engine.CreateObject("surface", &canvas->GetTransform());
    auto& graphic = surface.AddComponent<NonDrawingGraphic>();
    // Starts with one vertex, so an empty result shows that PopulateMesh clears the mesh and does
    // not merely add nothing.
    std::vector<engine::UIVertex> mesh{{}};
    graphic.PopulateMesh(mesh);
    EXPECT_TRUE(mesh.empty());
    surface.GetComponent<engine::RectTransform>()->Stretch();
    EXPECT_EQ(engine.GetSubsystem<engine::EventSystem>().RaycastTopmost({10, 10}), &graphic) << "still catches pointers";
}

}  // namespace
