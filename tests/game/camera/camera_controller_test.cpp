// The game's camera: views switched by priority, the blend events around
// every switch, the first view of a stage, the truck's end view and the
// tutorial's focus requests, down to the main camera the brain drives.

#include "game/camera/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/virtual_camera.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/oil_deposit_ftue_item.h"
#include "tests/game/support/fake_area.h"
#include "tests/game/support/game_store.h"

namespace {

using namespace OilField;
using Type = VirtualCameraType;

// Turns a view type into the text used in the log and in failure messages; a value missing from
// the table gives "?".
std::string Name(Type t) {
    for (const auto& [value, name] : engine::EnumNames<Type>::VALUES)
        if (value == t) return std::string(name);
    return "?";
}

// Gives each test an engine with a main camera and its brain, and a log of the blend events. Tests
// add the views and the controller themselves, because some must set up other objects first.
struct Cameras : ::testing::Test {
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    // The initialisers build on each other: the engine comes from game, MakeMain() needs the
    // engine, and the brain is looked up on the object it returns. Members are initialised in the
    // order of declaration, so that order must stay.
    engine::SceneObject& mainObject = MakeMain();
    engine::CameraBrain& brain = *mainObject.GetComponent<engine::CameraBrain>();
    std::vector<std::string> log;  // "<time> started|finished <TYPE>"
    struct View {
        Type type;
        engine::VirtualCamera* camera;
    };
    // Kept in the order of the View() calls. With the standard views, indexes 3 and 4 are the two
    // focus cameras, and the tests address them by these numbers.
    std::vector<View> views;

    Cameras() {
        GameplayEvents::StartedCameraBlendingEvent.Add([this](Type t) { Note("started " + Name(t)); });
        GameplayEvents::FinishedCameraBlendingEvent.Add([this](Type t) { Note("finished " + Name(t)); });
    }
    // The events are static and their listeners hold this fixture, so they must be gone before it
    // is.
    ~Cameras() override { GameplayEvents::RemoveAllListenersForTesting(); }

    engine::SceneObject& MakeMain() {
        engine::SceneObject& o = engine.CreateObject("Main Camera");
        o.SetTag(engine::Camera::MAIN_CAMERA_TAG);
        o.AddComponent<engine::Camera>();
        o.AddComponent<engine::CameraBrain>();
        return o;
    }
    double Now() const { return engine.GetTime().SinceStart(); }
    void Note(const std::string& what) {
        char at[16];
        // Two decimals make the stamp and its space five characters, as in "1.25 started DRILL",
        // and the tests cut them off with substr(5). That holds as long as the time is below 10 s.
        // std::stod reads the number and stops at the space.
        std::snprintf(at, sizeof at, "%.2f", Now());
        log.push_back(std::string(at) + " " + what);
    }
    engine::VirtualCamera& View(const std::string& name, Type type, engine::Vector3 at) {
        engine::SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& v = o.AddComponent<engine::VirtualCamera>();
        // All views start equal at 0, so it is the controller's change of priority that decides
        // which one shows.
        v.SetPriority(0);
        views.push_back({type, &v});
        return v;
    }
    // The usual stage: one camera per kind, two for the focus.
    CameraController& Controller(bool standardViews = true) {
        if (standardViews) {
            View("Start", Type::START, {0, 10, -10});
            View("Follow", Type::FOLLOW, {0, 12, -8});
            View("End", Type::END, {20, 15, 0});
            View("Focus", Type::FOCUS, {});
            View("Focus wide", Type::FOCUS, {});
            View("Drill", Type::DRILL, {3, 4, 0});
        }
        engine::SceneObject& o = engine.CreateObject("Camera Controller");
        // The object stays inactive until the brain and the camera list are set. Activated
        // earlier, the component would start up with neither, and the first view is chosen at its
        // start.
        o.SetActive(false);
        auto& c = o.AddComponent<CameraController>();
        c.SetBrain(&brain);
        // Copies the views in their own order, so an index into views also fits the controller's
        // list. The cameras are passed as pointers and belong to their scene objects.
        for (const auto& v : views) {
            CameraController::VirtualCameraData entry;
            entry.m_camera.m_camera = v.camera;
            entry.m_type = v.type;
            c.Cameras().push_back(entry);
        }
        o.SetActive(true);
        return c;
    }
    std::string Shown() const {
        engine::VirtualCamera* c = brain.ActiveCamera();
        // A brain without an active camera gives "none", so a comparison fails with a readable
        // text instead of following a null pointer.
        return c ? c->GetObject().Name() : "none";
    }
    // Rounds to whole frames at 60 a second: 1.2 s is 72 steps. Rounding keeps a float that falls
    // just short of a whole number from losing a frame.
    void Wait(float seconds) { engine.Step(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(Cameras, ChangingTheViewSwapsPrioritiesAndTheBrainShowsTheWinner) {
    CameraController& cameras = Controller();
    engine.Step();
    struct Case {
        Type type;
        const char* shown;
        // The chosen kind gets 10 and the others go back to 0. FOCUS raises two cameras at once,
        // and the one raised later, "Focus wide", is shown.
        const char* priorities;  // Start Follow End Focus Focus-wide Drill
    } cases[] = {
        {Type::FOLLOW, "Follow", "0 10 0 0 0 0"},
        {Type::DRILL, "Drill", "0 0 0 0 0 10"},
        {Type::FOCUS, "Focus wide", "0 0 0 10 10 0"},
        {Type::END, "End", "0 0 10 0 0 0"},
        {Type::START, "Start", "10 0 0 0 0 0"},
    };
    for (const Case& c : cases) {
        cameras.ChangeCamera(c.type);
        // Longer than the default blend of one second, so the brain has settled before the
        // priorities and the shown camera are read.
        Wait(1.2f);
        std::string priorities;
        // Joins the priorities with single spaces in the order of views, to match the table's
        // column order.
        for (const auto& v : views) priorities += (priorities.empty() ? "" : " ") + std::to_string(v.camera->Priority());
        EXPECT_EQ(priorities, c.priorities) << Name(c.type);
        EXPECT_EQ(Shown(), c.shown) << Name(c.type) << " (equal priorities: the later changed)";
        EXPECT_FALSE(brain.IsBlending());
    }
}

TEST_F(Cameras, BlendEventsComeAtLeastTheMinimumApartAndWaitForTheBrain) {
    CameraController& cameras = Controller();
    // Makes the switch to "Drill" a cut of length 0. Switches to other cameras keep the default
    // blend, so one test covers both the minimum and the blend's own length.
    brain.CustomBlends() = {{"", "Drill", {engine::CameraBlendStyle::CUT, 0}}};
    // Six frames, 0.1 s, let the events of the first view pass before the log is cleared;
    // otherwise they would shift the indexes checked below.
    engine.Step(6);  // the first view (START, a cut) is watched too
    log.clear();

    cameras.ChangeCamera(Type::DRILL);  // a cut: nothing to wait for but the minimum
    Wait(0.5f);
    cameras.ChangeCamera(Type::FOLLOW);  // the default blend, one second
    Wait(1.5f);
    // Two changes give two pairs, each a started and then a finished entry. The waits are long
    // enough for the first pair to close before the second opens.
    ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
    const auto at = [&](size_t i) { return std::stod(log[i]); };
    EXPECT_EQ(log[0].substr(5), "started DRILL");
    EXPECT_EQ(log[1].substr(5), "finished DRILL");
    EXPECT_GE(at(1) - at(0), CameraController::CAMERA_BLENDING_MIN - 1e-4);
    EXPECT_LE(at(1) - at(0), 0.1) << "no blend to wait for";
    EXPECT_EQ(log[2].substr(5), "started FOLLOW");
    EXPECT_EQ(log[3].substr(5), "finished FOLLOW");
    EXPECT_NEAR(at(3) - at(2), 1.0, 0.05) << "as long as the blend";

    // Without a brain the watch still keeps the minimum.
    log.clear();
    // With no brain there is no blend to ask about. Started comes at once and finished only after
    // the second frame and by the fourth, so the minimum alone sets the gap.
    cameras.SetBrain(nullptr);
    cameras.ChangeCamera(Type::END);
    engine.Step(2);
    EXPECT_EQ(log.size(), 1u);
    engine.Step(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_GE(std::stod(log[1]) - std::stod(log[0]), CameraController::CAMERA_BLENDING_MIN - 1e-4);
}

TEST_F(Cameras, FocusRequestsOverlapAndTheLaterFollowWins) {
    engine::SceneObject& first = engine.CreateObject("Deposit");
    first.GetTransform().SetPosition({30, 0, 0});
    engine::SceneObject& second = engine.CreateObject("Station");
    second.GetTransform().SetPosition({-30, 0, 5});
    CameraController& cameras = Controller();
    cameras.ChangeCamera(Type::FOLLOW);
    // One second of frames for the change to FOLLOW, so its events are in the log before it is
    // cleared and the requests start from a settled view.
    engine.Step(60);
    log.clear();
    std::vector<std::string> shownLog;
    // Counts what the brain really switches to, while the log counts what the controller
    // announces. The test needs both, since the two numbers differ here.
    brain.cameraActivated.Add([&](engine::VirtualCamera* now, engine::VirtualCamera*) {
        char at[16];
        std::snprintf(at, sizeof at, "%.2f", Now());
        shownLog.push_back(std::string(at) + " " + now->GetObject().Name());
    });

    const double t0 = Now();
    // One second before the move and two after it: asked for at 0, the focus comes at 1.0 and the
    // follow view at 3.0. The second request comes at 0.5 and gives 1.5 and 3.5.
    GameplayEvents::SendFocusCameraTargetEvent(&first.GetTransform(), 1, 2);
    Wait(0.5f);
    GameplayEvents::SendFocusCameraTargetEvent(&second.GetTransform(), 1, 2);
    // Checked right after the request, half a second before the first switch, so the target
    // changes with the request and not with the camera move.
    EXPECT_EQ(views[3].camera->FollowTarget(), &second.GetTransform()) << "the focus cameras follow the latest target";
    EXPECT_EQ(views[4].camera->FollowTarget(), &second.GetTransform());
    // Runs to 4.5 s after t0, past the last switch expected at 3.5.
    Wait(4);

    std::vector<std::string> switches;
    for (const std::string& line : log)
        if (line.find("started") != std::string::npos) {
            char rel[16];
            // Gives the time since t0 with one decimal, so a delay of a frame or two does not
            // show: with t0 at 1.00, "2.02 started FOCUS" becomes "1.0 started FOCUS".
            std::snprintf(rel, sizeof rel, "%.1f", std::stod(line) - t0);
            switches.push_back(std::string(rel) + line.substr(line.find(' ')));
        }
    EXPECT_EQ(switches, (std::vector<std::string>{"1.0 started FOCUS", "1.5 started FOCUS", "3.0 started FOLLOW",
                                                  "3.5 started FOLLOW"}));
    EXPECT_EQ(Shown(), "Follow") << "a focus always ends on the follow view";
    // The second FOCUS finds the focus camera already shown, and the second FOLLOW the follow
    // camera, so four announcements make two switches.
    EXPECT_EQ(shownLog.size(), 2u) << "focus once, follow once: re-asserting a view is no new switch";
}

TEST_F(Cameras, TheFirstViewDependsOnLevelTutorialAndIntro) {
    // The rows follow one rule. On level 0 a due step that focuses wins, whatever the intro's
    // state. Otherwise the intro decides: START while it is not done, FOLLOW once it is.
    struct Case {
        const char* what;
        int level;
        bool introDone;
        int tutorial;  // 0 none, 1 all steps done, 2 a step about to focus, 3 a step due without focus
        Type expected;
    } cases[] = {
        {"first level, a step about to focus", 0, false, 2, Type::FOCUS},
        {"first level, a step about to focus, intro done", 0, true, 2, Type::FOCUS},
        {"first level, tutorial done, intro not", 0, false, 1, Type::START},
        {"first level, tutorial done, intro done", 0, true, 1, Type::FOLLOW},
        {"first level, a due step without focus", 0, true, 3, Type::FOLLOW},
        {"later level, a step about to focus", 1, false, 2, Type::START},
        {"later level, intro done", 2, true, 2, Type::FOLLOW},
        {"no tutorial in the stage", 0, false, 0, Type::START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an emptied save, so the level and intro flag of the case before
        // cannot leak in. Both are written before the controller is made, because it picks its
        // first view as it starts.
        game.Hybrid().DeleteAll(game.preferences);
        game.SetLevel(c.level);
        HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, c.introDone);
        // The case's objects go into a scene of their own and leave with it at the end. The main
        // camera was made earlier and stays for the next case.
        engine::Scene& stage = engine.CreateScene(c.what);
        engine.SetActiveScene(stage);
        if (c.tutorial) {
            engine::SceneObject& areaObject = engine.CreateObject("deposit");
            auto& area = areaObject.AddComponent<test_game::FakeArea>();
            engine::SceneObject& itemObject = engine.CreateObject("item");
            // Inactive until its area is set, so the item does not start up without one.
            itemObject.SetActive(false);
            auto& item = itemObject.AddComponent<OilDepositFTUEItem>();
            item.SetArea(&area);
            itemObject.SetActive(true);
            // Completed before the tutorial exists, so the tutorial finds its one step already
            // done. The step still asks for focus, which shows that a finished step no longer
            // counts.
            if (c.tutorial == 1) item.CompleteFTUE();
            engine::SceneObject& t = engine.CreateObject("tutorial");
            t.SetActive(false);
            auto& tutorial = t.AddComponent<FTUEController>();
            FTUEController::FTUEStep step;
            step.ftueItem = &item;
            step.focusCamera = c.tutorial != 3;
            tutorial.Steps() = {step};
            t.SetActive(true);
            // Sent before the controller is created, so the tutorial has had the game's start by
            // the time the first view is chosen.
            GameplayEvents::SendGameStartedEvent();
        }
        // The old entries point to cameras of the scene unloaded in the case before and must not
        // reach the new controller.
        views.clear();
        log.clear();
        Controller();
        engine.Step(2);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].substr(5), "started " + Name(c.expected));
        GameplayEvents::RemoveAllListenersForTesting();
        engine.UnloadScene(stage);
        // Clearing the static events also removed the fixture's own listeners. Only the started
        // one is put back, since the check reads just the first started entry.
        GameplayEvents::StartedCameraBlendingEvent.Add([this](Type t) { Note("started " + Name(t)); });
    }
}

TEST_F(Cameras, ATruckFullOfBarrelsShowsTheEndView) {
    Controller();
    engine.Step();
    // The event alone has to cause the switch; the test never calls ChangeCamera().
    GameplayEvents::SendTruckFullEvent();
    Wait(1.2f);
    EXPECT_EQ(Shown(), "End");
}

// A tutorial step that focuses, with 1 s before and 2 s after the move:
// hint at 1 s, camera on its way at 2 s, back at 4 s; the player is held
// from the focus request (1 s) for both delays (to 4 s).
TEST_F(Cameras, ATutorialFocusShowsTheHintThenFliesThereAndBack) {
    engine::SceneObject& areaObject = engine.CreateObject("Deposit");
    areaObject.GetTransform().SetPosition({25, 0, 25});
    auto& area = areaObject.AddComponent<test_game::FakeArea>();
    engine::SceneObject& hint = engine.CreateObject("Deposit arrow");
    // Starts hidden, so the first frame in which it is active gives the time of the hint.
    hint.SetActive(false);
    engine::SceneObject& itemObject = engine.CreateObject("Deposit step", &areaObject.GetTransform());
    itemObject.SetActive(false);
    auto& item = itemObject.AddComponent<OilDepositFTUEItem>();
    item.SetArea(&area);
    item.SetFTUEObject(&hint);
    itemObject.SetActive(true);
    engine::SceneObject& t = engine.CreateObject("Tutorial");
    t.SetActive(false);
    auto& tutorial = t.AddComponent<FTUEController>();
    FTUEController::FTUEStep step;
    step.ftueItem = &item;
    step.focusCamera = true;
    // Counted from the focus request at 1 s: 1 s more puts the camera move at 2 s, and another 2 s
    // the way back at 4 s.
    step.delayBeforeCameraMove = 1;
    step.delayAfterCameraMove = 2;
    tutorial.Steps() = {step};
    t.SetActive(true);

    CameraController& cameras = Controller();
    // Only the first focus camera gets this offset, and its position is the one checked at the
    // end.
    views[3].camera->SetFollowOffset({-8, 14, -8});
    cameras.ChangeCamera(Type::FOLLOW);
    // 70 frames are about 1.17 s, so the one-second blend to FOLLOW has ended and its events are
    // cleared with the log.
    engine.Step(70);
    log.clear();
    double hintAt = -1, frozenFrom = -1, frozenUntil = -1;
    // Works out the player's hold from the event's two delays alone: asked for at 1 s with 1 and
    // 2, it lasts until 4 s.
    GameplayEvents::FocusCameraTargetEvent.Add([&](engine::Transform* target, float before, float after) {
        EXPECT_EQ(target, &item.GetTransform());
        frozenFrom = Now();
        frozenUntil = Now() + before + after;  // what the player holds still for
    });

    const double t0 = Now();
    GameplayEvents::SendGameStartedEvent();
    for (int frame = 0; frame < 5 * 60; ++frame) {
        engine.Step();
        // Keeps the first moment only; later frames find hintAt set and leave it.
        if (hintAt < 0 && hint.ActiveSelf()) hintAt = Now() - t0;
    }
    // 0.04 s is a little over two frames, room for a step's delay between cause and effect.
    EXPECT_NEAR(hintAt, 1.0, 0.04);
    EXPECT_NEAR(frozenFrom - t0, 1.0, 0.04);
    EXPECT_NEAR(frozenUntil - t0, 4.0, 0.04);
    std::vector<std::string> switches;
    for (const std::string& line : log) {
        char rel[16];
        std::snprintf(rel, sizeof rel, "%.1f", std::stod(line) - t0);
        switches.push_back(std::string(rel) + line.substr(line.find(' ')));
    }
    ASSERT_EQ(switches.size(), 4u) << ::testing::PrintToString(log);
    // Indexes 0 and 2 are the started entries; the finished ones come between and after them,
    // which is why four are required.
    EXPECT_EQ(switches[0], "2.0 started FOCUS");
    EXPECT_EQ(switches[2], "4.0 started FOLLOW");
    EXPECT_EQ(Shown(), "Follow");
    EXPECT_EQ(views[3].camera->FollowTarget(), &item.GetTransform());
    const engine::Vector3 focusAt = views[3].camera->GetTransform().Position();
    // The item sits on the deposit at (25, 0, 25), and the offset of -8 on x and z gives 17 for
    // both. The camera still keeps this place after the view has gone back to FOLLOW.
    EXPECT_NEAR(focusAt.x, 17, 1e-3f);
    EXPECT_NEAR(focusAt.z, 17, 1e-3f);
}

}  // namespace
