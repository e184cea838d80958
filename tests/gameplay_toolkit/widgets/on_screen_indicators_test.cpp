/*
 * Moves a target in and out of a camera's view and checks the callbacks it raises and where its
 * arrow sits and points. The fixture builds a tagged camera, a canvas with a stretched layer
 * holding the indicators, and one registered target. The tests move the target, step the engine so
 * the indicators catch up, then read the log or the arrow. Targets are added, removed, hidden and
 * shown through static functions, while the arrow is looked up on the component itself.
 */
#include "gameplay_toolkit/widgets/on_screen_indicators.h"

#include <gtest/gtest.h>

#include "engine/content/template.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"

using BRGameplay::OnScreenIndicators;

namespace {

struct Indicators : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    OnScreenIndicators* indicators = nullptr;
    engine::SceneObject* target = nullptr;
    std::vector<std::string> log;

    Indicators() {
        // The types must be registered before the arrow template below, which names its component
        // by the string "RectTransform".
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        engine::DisplayProfile p;
        p.width = 1000;
        p.height = 2000;
        engine.GetSubsystem<engine::Display>().SetProfile(p);
        engine::SceneObject& cam = engine.CreateObject("camera");
        cam.SetTag(engine::Camera::MAIN_CAMERA_TAG);
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<engine::Camera>();
        camera->SetFieldOfView(90);  // at depth 10 the view spans x in [-5, 5], y in [-10, 10]

        engine::SceneObject& canvasObject = engine.CreateObject("canvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        // Keeps one canvas unit equal to one pixel, so the 1000 by 2000 screen has its right edge
        // at x = 500 from the centre.
        canvas.SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
        engine::SceneObject& layer = engine.CreateObject("indicators", &canvasObject.GetTransform());
        layer.AddComponent<engine::RectTransform>().Stretch();
        indicators = &layer.AddComponent<OnScreenIndicators>();
        indicators->SetIndicatorModel(engine::Template::FromJson(
            {{"name", "Arrow"}, {"components", {{{"type", "RectTransform"}}}}}, "Arrow"));
        indicators->SetOptions(true, true, false, false, false);
        target = &engine.CreateObject("target");
        OnScreenIndicators::AddTarget(
            target, [this] { log.push_back("enter"); }, [this] { log.push_back("exit"); });
    }
    // Valid only while the target is registered: after RemoveTarget the lookup returns null.
    engine::Vector3 Arrow() { return indicators->IndicatorOf(target)->GetTransform().LocalPosition(); }
};

TEST_F(Indicators, ExitCallbackOnlyAfterTheTargetWasOnScreen) {
    target->GetTransform().SetPosition({50, 0, 0});  // far right, never seen yet
    engine.Step(3);
    EXPECT_TRUE(log.empty());
    target->GetTransform().SetPosition({0, 0, 0});
    engine.Step(3);
    target->GetTransform().SetPosition({50, 0, 0});
    engine.Step(3);
    // The target has entered and left once by now; coming back must not log a second "enter".
    target->GetTransform().SetPosition({0, 0, 0});
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"})) << "each once";
}

TEST_F(Indicators, OffScreenTargetsAreMarkedAtTheNearestEdgeInsideTheBuffer) {
    target->GetTransform().SetPosition({0, 0, 0});
    engine.Step();  // seen: the arrow jumps to it (canvas centre)
    EXPECT_NEAR(Arrow().x, 0, 1e-3f);
    EXPECT_NEAR(Arrow().y, 0, 1e-3f);
    target->GetTransform().SetPosition({50, 0, 0});
    // The arrow moves over many frames rather than jumping, so 400 frames (over six seconds) let
    // it settle before the position is compared.
    engine.Step(400);  // glides to the right edge, 50 units in
    EXPECT_NEAR(Arrow().x, 500 - 50, 1e-2f);
    EXPECT_NEAR(Arrow().y, 0, 1e-2f);
    // Pointing right: up turned a quarter clockwise.
    const engine::Vector3 pointing = indicators->IndicatorOf(target)->GetTransform().LocalRotation() * engine::Vector3::Up();
    EXPECT_NEAR(pointing.x, 1, 1e-4f);
    EXPECT_NEAR(pointing.y, 0, 1e-4f);

    OnScreenIndicators::Hide();
    // Hiding is checked after a frame, whereas the removal below is checked with no Step in
    // between.
    engine.Step();
    EXPECT_FALSE(indicators->IndicatorOf(target)->ActiveSelf());
    OnScreenIndicators::Show();
    OnScreenIndicators::RemoveTarget(target);
    EXPECT_EQ(indicators->IndicatorOf(target), nullptr);
}

}  // namespace
