// Touch controls driven by scripted fingers through the UI event system:
// the joystick's dead zone and follow distance, one stop per press, single-
// and multi-touch surfaces, the lift watch, and swipes.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/umbrella.h"
#include "core_framework/input/br_input_controller.h"
#include "core_framework/input/core_input_interface.h"
#include "core_framework/ui/helpers/non_drawing_graphic.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_touches.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gameplay_toolkit/input/drag_control.h"
#include "gameplay_toolkit/input/offset_control.h"
#include "gameplay_toolkit/input/swipe_detector.h"
#include "gameplay_toolkit/input/touch_area.h"
#include "gameplay_toolkit/input/virtual_joystick.h"

using BRGameplay::TouchArea;
using BRGameplay::VirtualJoystick;
using engine::ScriptedTouches;
using engine::Vector2;
using Log = std::vector<std::string>;

namespace {

// Implements all three control interfaces with one set of overrides, so the same log shows what a
// joystick, an offset control or a drag control sends. Text is compared instead of floats: two
// decimals hide rounding noise, but 200 px on a 1080 px screen is 0.185 and must be expected as
// "0.19".
struct Recorder : engine::Component,
                  BRGameplay::IJoyControllable,
                  BRGameplay::IOffsetControllable,
                  BRGameplay::IDragControllable {
    Log log;
    void ControlChanged(Vector2 offset) override {
        char text[48];
        std::snprintf(text, sizeof text, "changed %.2f,%.2f", offset.x, offset.y);
        log.push_back(text);
    }
    void ControlStop() override { log.push_back("stop"); }
    void ControlStart() override { log.push_back("start"); }
};

// Owns the engine and a scene that a test may tear down and build again. `TouchArea::Input` is
// static and outlives the fixture, so the token has to be kept for the destructor. `presses` is
// declared before the token because the callback writes to it.
struct TouchControls : ::testing::Test {
    engine::Engine engine;
    TouchArea* surface = nullptr;
    VirtualJoystick* stick = nullptr;
    Recorder* recorder = nullptr;
    Log presses;  // TouchArea::Input
    engine::EventToken pressToken = TouchArea::Input.Add(
        [this](TouchArea::PressType p) { presses.push_back(p == TouchArea::PressType::DOWN ? "DOWN" : "UP"); });

    TouchControls() {
        MakeScene();
        engine.Step();  // first frames: the stick takes the recorder on its object
    }
    // Destroying the canvas object takes the surface below it along. The player is reached through
    // the recorder because a test may already have destroyed the stick, which leaves `stick`
    // dangling; the recorder shares its object and is still there.
    void ClearScene() {
        engine.DestroyImmediate(surface->GetObject().GetTransform().Parent()->GetObject());
        engine.DestroyImmediate(recorder->GetObject());
    }
    // A full-screen surface on a canvas, and a stick with its recorder.
    void MakeScene() {
        auto& canvasObject = engine.CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        auto& area = engine.CreateObject("Surface", &canvasObject.GetTransform());
        area.AddComponent<engine::RectTransform>().Stretch();
        area.AddComponent<BRCore::UI::NonDrawingGraphic>();
        surface = &area.AddComponent<TouchArea>();

        auto& player = engine.CreateObject("Player");
        stick = &player.AddComponent<VirtualJoystick>();
        recorder = &player.AddComponent<Recorder>();
        stick->RegisterControllable(recorder);
    }
    // This body runs before the members are destroyed, so the static event and the umbrella let go
    // of the fixture's callback and of a controller owned by `engine` while both still exist.
    ~TouchControls() override {
        TouchArea::Input.Remove(pressToken);
        BRCore::Umbrella::Reset();
    }

    // Script frames count from this call: frame 0 is the first of the `frames` steps. Fingers
    // carry over between calls, so a later script can lift finger 0 that an earlier one put down.
    void Play(const std::function<void(ScriptedTouches&)>& build, int frames) {
        auto script = std::make_shared<ScriptedTouches>();
        build(*script);
        engine.GetSubsystem<engine::PointerInput>().AddSource(script);
        engine.Step(frames);
    }
};

TEST_F(TouchControls, JoystickDeadZoneAndFollowDistance) {
    ASSERT_EQ(stick->Controllable(), recorder);
    struct Case {
        const char* name;
        std::function<void(ScriptedTouches&)> script;
        Log expected;
    };
    // Screen 1080 px wide: 0.05 widths = 54 px, 0.3 widths = 324 px.
    const Case cases[] = {
        {"half a width right: cut to the follow distance, then held there",
         [](ScriptedTouches& s) { s.Press(0, 0, {300, 800}).MoveTo(1, 0, {840, 800}); },
         {"start", "changed 0.30,0.00", "changed 0.30,0.00", "changed 0.30,0.00", "changed 0.30,0.00"}},
        {"a tap", [](ScriptedTouches& s) { s.Tap(0, 0, {300, 800}); }, {"start", "stop"}},
        {"never out of the dead zone",
         [](ScriptedTouches& s) { s.Press(0, 0, {300, 800}).MoveTo(1, 0, {340, 770}).Release(2, 0); },
         {"start", "stop"}},
        {"once moving, reported inside the dead zone too",
         [](ScriptedTouches& s) { s.Press(0, 0, {300, 800}).MoveTo(1, 0, {300, 908}).MoveTo(2, 0, {300, 810}).Release(3, 0); },
         {"start", "changed 0.00,0.10", "changed 0.00,0.01", "stop"}},
    };
    for (const Case& c : cases) {
        recorder->log.clear();
        Play(c.script, 5);
        EXPECT_EQ(recorder->log, c.expected) << c.name;
        // Five entries mark the first case, the one script without a release. Its finger went 540
        // px and the offset is cut to 324 px, which drags the origin from 300 to 840 - 324 = 516.
        // The extra script then lifts the finger, so the check below holds and the next case
        // starts with no finger down.
        if (c.expected.size() == 5) {
            EXPECT_NEAR(stick->Origin().x, 840.0f - 0.3f * 1080.0f, 1e-3f) << "the origin follows the finger";
            EXPECT_NEAR(stick->Origin().y, 800.0f, 1e-3f);
            Play([](ScriptedTouches& s) { s.Release(0, 0); }, 1);
        }
        EXPECT_FALSE(stick->IsPressed()) << c.name;
    }
}

TEST_F(TouchControls, EveryPressEndsWithExactlyOneStop) {
    struct Case {
        const char* name;
        std::function<void(TouchControls&)> end;
    };
    // Each entry ends the same held press in another way. Three of them leave the scripted finger
    // down, so the stop has to come from the stick or the surface going away and not from a lift.
    const Case cases[] = {
        {"release", [](TouchControls& t) { t.Play([](ScriptedTouches& s) { s.Release(0, 0); }, 1); }},
        {"stick disabled", [](TouchControls& t) { t.stick->SetEnabled(false); }},
        {"stick destroyed", [](TouchControls& t) { t.engine.DestroyImmediate(*t.stick); }},
        {"surface disabled", [](TouchControls& t) { t.surface->GetObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        // The endings disable or destroy parts of the scene, so each case needs a new one. The new
        // recorder also starts with an empty log.
        ClearScene();
        MakeScene();
        // Three frames give the press and two reports: the finger moves in frame 1 and is held in
        // frame 2. 200 px lies between the dead zone and the follow distance, so the offset is not
        // cut.
        Play([](ScriptedTouches& s) { s.Press(0, 0, {500, 500}).MoveTo(1, 0, {700, 500}); }, 3);
        c.end(*this);
        engine.Step();
        Play([](ScriptedTouches& s) { s.Release(0, 0); }, 2);  // any later lift changes nothing
        EXPECT_EQ(recorder->log, (Log{"start", "changed 0.19,0.00", "changed 0.19,0.00", "stop"})) << c.name;
        // The pressed state is static and shared between surfaces; a press left open by a disabled
        // surface would show here and leak into the next case.
        EXPECT_FALSE(TouchArea::IsPressed()) << c.name;
    }
}

TEST_F(TouchControls, OffsetControlMeasuresFromTheDownAndDragControlFromTheLastFrame) {
    // The fixture's stick listens to the same presses; switching it off leaves the control under
    // test as the one being driven.
    stick->SetEnabled(false);
    struct Case {
        bool drag;
        std::vector<float> xs;  // finger x per frame from the down at 300
        Log expected;
    };
    // The same strokes tell the two controls apart. At x = 462 the offset control reports (462 -
    // 300) / 1080 = 0.15, the drag control (462 - 408) / 1080 = 0.05, and a finger at rest gives
    // 0.15 again against 0.00. In the last case 30 px is not reported, and the next frame yields
    // the full 80 px, 0.07, instead of the 50 px since the frame before.
    const Case cases[] = {
        {false, {408, 462, 462}, {"start", "changed 0.10,0.00", "changed 0.15,0.00", "changed 0.15,0.00", "stop"}},
        {true, {408, 462, 462}, {"start", "changed 0.10,0.00", "changed 0.05,0.00", "changed 0.00,0.00", "stop"}},
        // Inside the dead zone the drag's origin stays where the finger went down.
        {true, {330, 380, 380}, {"start", "changed 0.07,0.00", "changed 0.00,0.00", "stop"}},
    };
    for (const Case& c : cases) {
        auto& object = engine.CreateObject("Control");
        auto& r = object.AddComponent<Recorder>();
        if (c.drag) object.AddComponent<BRGameplay::DragControl>().RegisterControllable(&r);
        else object.AddComponent<BRGameplay::OffsetControl>().RegisterControllable(&r);
        Play(
            [&](ScriptedTouches& s) {
                s.Press(0, 0, {300, 800});
                // Frame 0 belongs to the press, so position i is reached in frame i + 1 and the
                // release follows in the frame after the last position. Playing size + 3 frames
                // leaves one spare frame after the release.
                for (size_t i = 0; i < c.xs.size(); ++i) s.MoveTo(static_cast<int>(i) + 1, 0, {c.xs[i], 800});
                s.Release(static_cast<int>(c.xs.size()) + 1, 0);
            },
            static_cast<int>(c.xs.size()) + 3);
        EXPECT_EQ(r.log, c.expected) << (c.drag ? "drag" : "offset");
        // Removed at once, so this control does not also react to the next case's press.
        engine.DestroyImmediate(object);
    }
}

TEST_F(TouchControls, SingleTouchFollowsOneFingerAndMultiTouchEveryFinger) {
    struct Case {
        bool multi;
        Log presses;
    };
    const Case cases[] = {
        {false, {"DOWN", "UP"}},
        {true, {"DOWN", "DOWN", "UP", "UP"}},
    };
    for (const Case& c : cases) {
        surface->SetSupportMultiTouch(c.multi);
        presses.clear();
        recorder->log.clear();
        // Finger 0 down, finger 1 down, finger 1 up, finger 0 up.
        Play([](ScriptedTouches& s) { s.Press(0, 0, {500, 500}).Press(1, 1, {600, 600}).Release(2, 1).Release(3, 0); }, 5);
        EXPECT_EQ(presses, c.presses) << (c.multi ? "multi" : "single");
        // Neither finger moves, so no "changed" entry is due. In multi-touch mode the surface
        // sends two DOWNs and two UPs, yet the stick must still turn them into one start and one
        // stop.
        EXPECT_EQ(recorder->log, (Log{"start", "stop"})) << "a second finger does not restart the stick";
        EXPECT_FALSE(TouchArea::IsPressed());
    }
}

TEST_F(TouchControls, TheLiftWatchEndsAPressFromTheEngineEvenWithoutAController) {
    // Presses never reach this surface (its graphic does not catch them), and
    // there is no input controller: BRInput answers false throughout.
    surface->GetObject().GetComponent<BRCore::UI::NonDrawingGraphic>()->SetRaycastTarget(false);
    surface->SetWorkInScreenTransition(true);
    engine::PointerEventData data;
    // Called directly because the event system cannot deliver a press here. This is the source of
    // the single DOWN expected below; the scripted presses add none.
    surface->OnPointerDown(data);  // a press opened elsewhere, before a screen change
    // The first lift, in frame 2, must close the open press. The second press and lift check that
    // the watch has switched itself off, as they would otherwise add another UP.
    Play([](ScriptedTouches& s) { s.Press(0, 0, {10, 10}).Release(2, 0).Press(3, 0, {10, 10}).Release(4, 0); }, 6);
    EXPECT_EQ(presses, (Log{"DOWN", "UP"})) << "the lift ends it once, then the watch is off";
    EXPECT_FALSE(surface->WorkInScreenTransition());
    EXPECT_FALSE(TouchArea::IsPressed());
}

TEST_F(TouchControls, SwipesByDistanceSpeedAndAngle) {
    auto& object = engine.CreateObject("BRInputController");
    const BRCore::Input::CoreInputInterface defaults;
    auto& controller = object.AddComponent<BRCore::Input::BRInputController>();
    controller.Initialise(defaults);
    BRCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &controller,
                                             nullptr);
    auto& swipes = engine.CreateObject("Swipes").AddComponent<BRGameplay::SwipeDetector>();
    // Names are appended, so a stroke reported twice or in two directions gives "leftleft" or
    // "leftup" and fails the comparison.
    std::string seen;
    swipes.m_onSwipeLeft.Add([&] { seen += "left"; });
    swipes.m_onSwipeRight.Add([&] { seen += "right"; });
    swipes.m_onSwipeUp.Add([&] { seen += "up"; });
    swipes.m_onSwipeDown.Add([&] { seen += "down"; });
    engine.Step();

    struct Case {
        Vector2 stroke;
        int frames;  // at 60 frames a second
        float timeScale;
        const char* expected;
    };
    // Rejected strokes fail on one condition each. 200 px in 12 frames is long enough but takes
    // 0.2 s; 50 px in one frame is 3000 px/s but too short; (-141, 141) is about 199 px at 1990
    // px/s, so only its angle rules it out.
    const Case cases[] = {
        {{-200, 0}, 6, 1, "left"},           // 2000 px/s
        {{-200, 0}, 12, 1, ""},              // 1000 px/s
        {{200, 0}, 6, 1, "right"},
        {{-100, 173.2f}, 6, 1, "up"},        // 60 degrees from left, 30 from up
        {{0, -200}, 6, 1, "down"},
        {{-141, 141}, 6, 1, ""},             // 45 degrees from both
        {{-50, 0}, 1, 1, ""},                // fast but short
        {{-200, 0}, 6, 0, "left"},           // measured on the unscaled clock
    };
    for (const Case& c : cases) {
        seen.clear();
        engine.GetTime().SetScale(c.timeScale);
        const Vector2 from{540, 900};
        const Vector2 to{from.x + c.stroke.x, from.y + c.stroke.y};
        // The two frames beyond the stroke leave time for the lift to be handled before `seen` is
        // read.
        Play([&](ScriptedTouches& s) { s.Drag(0, 0, from, to, c.frames, 0); }, c.frames + 2);
        EXPECT_EQ(seen, c.expected) << c.stroke.x << "," << c.stroke.y << " in " << c.frames << " frames";
    }
    engine.GetTime().SetScale(1);
}

}  // namespace
