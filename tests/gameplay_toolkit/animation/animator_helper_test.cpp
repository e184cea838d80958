/*
 * Drives the animation helper through a real engine, animator and a small two-layer controller,
 * and checks which state it reports and when its callbacks run. A Play only records a request; the
 * following engine steps start the state, advance it and fire the callback, so the tests count
 * frames between the two. The fixture gives most tests one object carrying both components. The
 * later tests build their own engines, to load the helper's fields from JSON and to let clip
 * events drive a repeating cycle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace {

using BRGameplay::AnimatorHelper;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorState;

AnimatorState State(std::string name, float length, bool loop) {
    AnimatorState s;
    s.name = std::move(name);
    // Copies from s.name because the parameter has already been moved from.
    s.clip.name = s.name;
    s.clip.length = length;
    s.clip.loop = loop;
    return s;
}

// Builds the controller the fixture's tests rely on. "Loop" exists on the base layer only, "Once"
// on both, "Empty" has zero length, and "Leave" goes to "Next" when the "go" trigger is set.
AnimatorController Controller() {
    AnimatorController c;
    c.parameters.push_back({"go", engine::AnimatorParameterType::Trigger});
    engine::AnimatorLayer base;
    base.name = "Base";
    base.states = {State("Idle", 1, true), State("Loop", 0.5f, true), State("Once", 0.25f, false),
                   State("Empty", 0, false), State("Leave", 1, true), State("Next", 1, true),
                   State("Hidden", 1, true)};
    engine::AnimatorTransition leave;
    leave.to = "Next";
    leave.conditions = {{"go"}};
    // Index 4 is "Leave", so this depends on the order of the list above.
    base.states[4].transitions.push_back(leave);
    c.layers.push_back(base);
    engine::AnimatorLayer overlay;
    overlay.name = "Overlay";
    overlay.states = {State("Idle", 1, true), State("Once", 0.25f, false)};
    c.layers.push_back(overlay);
    return c;
}

// The helper on the real engine animator, stepped in 1/60 s frames.
class AnimatorHelperTest : public ::testing::Test {
protected:
    // The member initialisers have already created both components when this body runs. "Hidden"
    // is in the controller but left out of the helper's list, so a test can ask for a state that
    // only the animator knows.
    AnimatorHelperTest() {
        animator.SetController(Controller());
        helper.SetStates({"Idle", "Loop", "Once", "Empty", "Leave", "Next"});
    }

    // Steps until `done` holds (at most `limit` frames); answers the frames stepped.
    template <class F>
    int StepUntil(F done, int limit = 600) {
        int frames = 0;
        // The condition is tested before each step, so one that already holds returns 0. Reaching
        // the limit also just ends the loop, so callers must check the condition's result
        // themselves.
        while (!done() && frames < limit) {
            engine.Step();
            ++frames;
        }
        return frames;
    }
    std::function<void()> Count(int& calls) {
        // The closure keeps a reference, so the counter must outlive any callback that may still
        // run.
        return [&calls] { ++calls; };
    }

    // Declaration order matters here: the object needs the engine, and the components need the
    // object.
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("machine");
    Animator& animator = object.AddComponent<Animator>();
    AnimatorHelper& helper = object.AddComponent<AnimatorHelper>();  // finds the animator when created
};

TEST_F(AnimatorHelperTest, LoopingStateCallsBackOnceAtTheEndOfItsFirstLoop) {
    ASSERT_EQ(helper.GetAnimator(), &animator);
    int calls = 0;
    float timeAtCall = -1;
    helper.Play("Loop", [&] {
        ++calls;
        timeAtCall = helper.GetCurrentStateNormalisedTime();
    });
    EXPECT_EQ(helper.GetCurrentStateName(), "");  // requested, not yet started
    engine.Step();
    EXPECT_EQ(helper.GetCurrentStateName(), "Loop");

    const int frames = StepUntil([&] { return calls > 0; });
    // Adding 1 below counts the step that started the state, which StepUntil did not see: 0.5 s at
    // 60 frames a second is 30 frames.
    EXPECT_EQ(calls, 1);
    // Half-second loop at 1/60 s: the first frame at or past the loop's end.
    EXPECT_EQ(frames + 1, 30);
    EXPECT_GE(timeAtCall, 1.0f);
    // One frame is 1/30 of this half-second loop, so the callback may come less than two frames
    // after the end.
    EXPECT_LT(timeAtCall, 1.0f + 2.0f / 30);
    // The finished request is no longer tracked, although the state itself plays on.
    EXPECT_TRUE(helper.ActiveLayers().empty());

    engine.Step(120);  // the state keeps looping; no further call
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(helper.GetCurrentStateName(), "Loop");
}

TEST_F(AnimatorHelperTest, StateLeftByATransitionCallsBackInTheFrameItIsLeft) {
    int calls = 0;
    bool nextWhenCalled = false;
    helper.Play("Leave", [&] {
        ++calls;
        nextWhenCalled = animator.GetCurrentStateInfo(0).IsName("Next");
    });
    // Ten frames are a sixth of the one-second clip, so the callback below can only come from
    // leaving the state, not from reaching its end.
    engine.Step(10);
    EXPECT_EQ(calls, 0);
    animator.SetTrigger("go");
    engine.Step();  // the animator takes the transition in this frame's animation phase
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(nextWhenCalled);
    // The helper knows the state the animator moved to and reports it,
    // without a callback of its own.
    EXPECT_EQ(helper.GetCurrentStateName(), "Next");
    // Two seconds cover two full loops of "Next", enough to show that its loop ends don't reach
    // the old callback.
    engine.Step(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorHelperTest, OnlyTheLastOfTwoEarlyPlaysCanCallBack) {
    int first = 0, second = 0;
    helper.Play("Once", Count(first));
    helper.Play("Loop", Count(second));
    // Both requests were made before any step, so "Once" was replaced before it could start. Two
    // seconds would have been ample for its quarter-second clip.
    engine.Step(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(helper.GetCurrentStateName(), "Loop");

    // Replacing a request that already started drops its callback too.
    first = second = 0;
    helper.Play("Idle", Count(first));
    // Five frames start "Idle" but stay far from its end at 60 frames, so its callback is still
    // pending when the next request replaces it.
    engine.Step(5);
    helper.Play("Once", Count(second));
    engine.Step(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AnimatorHelperTest, CheckIsPlayingFirstLeavesThePlayingStateAndItsCallbackAlone) {
    int first = 0, second = 0;
    helper.Play("Loop", Count(first));
    engine.Step(10);
    const float before = helper.GetCurrentStateNormalisedTime();
    // "Loop" is a third of the way through its 30 frames here. The request is dropped whole, so
    // the second counter stays at 0 while the first callback stays in place.
    helper.Play("Loop", Count(second), 0, /*checkIsPlayingFirst=*/true);
    engine.Step();
    EXPECT_GT(helper.GetCurrentStateNormalisedTime(), before);  // not restarted
    engine.Step(120);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // Without the check the same call restarts the state with the new callback.
    helper.Play("Loop", Count(second));
    engine.Step();
    // After ten frames the time stood near 0.33; one step after a restart is at most a few
    // hundredths, so 0.1 separates the two.
    EXPECT_LT(helper.GetCurrentStateNormalisedTime(), 0.1f);
    engine.Step(40);
    EXPECT_EQ(second, 1);
}

TEST_F(AnimatorHelperTest, RefusedPlaysChangeNothingAndNeverCallBack) {
    engine::LogCapture quiet;
    int calls = 0;
    // Gives layer 0 a running state with no callback, the baseline that each refused call must
    // leave untouched.
    helper.Play("Idle");
    engine.Step(2);
    struct Case {
        const char* label;
        std::function<void()> play;
    };
    // Each row fails for a different reason, and the cases run in sequence on one helper, so each
    // must leave the animator and the object usable for the next. The trailing Play arguments
    // after the callback are a value left at 0, the already-playing check, the cross-fade and the
    // layer.
    const Case cases[] = {
        {"name not in the helper's list", [&] { helper.Play("Hidden", Count(calls)); }},
        {"name unknown everywhere", [&] { helper.Play("Nope", Count(calls)); }},
        {"state not on that layer", [&] { helper.Play("Loop", Count(calls), 0, false, 0, 1); }},
        {"layer out of range", [&] { helper.Play("Once", Count(calls), 0, false, 0, 7); }},
        {"negative layer", [&] { helper.Play("Once", Count(calls), 0, false, 0, -3); }},
        {"animator switched off", [&] {
             // Off and on again without a step between, so only the Play call sees the animator
             // disabled and "Idle" is still running for the checks below.
             animator.SetEnabled(false);
             helper.Play("Once", Count(calls));
             animator.SetEnabled(true);
         }},
        {"object inactive", [&] {
             object.SetActive(false);
             helper.Play("Once", Count(calls));
             object.SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        c.play();
        // No request was recorded in place of the playing one.
        ASSERT_NE(helper.GetLayerData(0), nullptr);
        EXPECT_FALSE(helper.GetLayerData(0)->nextAnimationState) << c.label;
        EXPECT_EQ(helper.GetCurrentStateName(), "Idle") << c.label;
        // A refused call must not create tracking data for its layer either, whether that layer
        // exists (1) or not (7).
        EXPECT_EQ(helper.GetLayerData(1), nullptr) << c.label;
        EXPECT_EQ(helper.GetLayerData(7), nullptr) << c.label;
        // One second is four times the length of "Once", so a request that had slipped through
        // would have called back by now.
        engine.Step(60);
        EXPECT_EQ(calls, 0) << c.label;
        EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Idle")) << c.label;
    }

    // Without any animator every call is a no-op.
    engine::SceneObject& bare = engine.CreateObject("bare");
    // This object has no Animator component for the helper to find.
    auto& lone = bare.AddComponent<AnimatorHelper>();
    lone.SetStates({"Idle"});
    lone.Play("Idle", Count(calls));
    lone.SetBool("go", true);
    lone.SetAnimatorSpeed(2);
    engine.Step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lone.GetCurrentStateNormalisedTime(), 0);
    EXPECT_TRUE(lone.GetAnimatorParameters().empty());
}

TEST_F(AnimatorHelperTest, CallbackMayPlayAgainOnTheSameLayer) {
    std::vector<std::string> calls;
    helper.Play("Once", [&] {
        calls.push_back("Once");
        helper.Play("Loop", [&] { calls.push_back("Loop"); });
    });
    engine.Step(15);  // Once lasts a quarter second
    EXPECT_EQ(calls, (std::vector<std::string>{"Once"}));
    // The callback's own Play must survive the clean-up of the request that just finished, so
    // layer 0 stays active.
    EXPECT_EQ(helper.ActiveLayers(), (std::vector<int>{0}));
    ASSERT_NE(helper.GetLayerData(0), nullptr);
    // "Loop" is still only requested, because no step has run since the callback asked for it.
    EXPECT_TRUE(helper.GetLayerData(0)->nextAnimationState.has_value());
    // Sixty frames leave room to start "Loop" and reach its end at half a second; the next sixty
    // show that neither callback repeats.
    engine.Step(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"Once", "Loop"}));
    engine.Step(60);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnimatorHelperTest, LayersAreTrackedApartAndCrossFadesCallBackWhenDone) {
    int base = 0, overlay = 0;
    helper.Play("Loop", Count(base), 0, false, /*crossFade=*/0.5f);
    helper.Play("Once", Count(overlay), 0, false, 0, 1);
    engine.Step();
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_EQ(helper.GetCurrentStateName(0), "");      // still fading from Idle
    EXPECT_EQ(helper.GetCurrentStateName(1), "Once");  // playing on the overlay
    // Sixteen frames have now run, one more than the 15 that "Once" needs, while the base layer
    // has not finished. One layer's callback doesn't wait for the other's.
    engine.Step(15);
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(base, 0);
    StepUntil([&] { return base > 0; });
    EXPECT_EQ(base, 1);
    EXPECT_EQ(helper.GetCurrentStateName(0), "Loop");
}

// A zero-length state still takes two steps: the first starts it and the second finds it finished.
// The callback doesn't run in the starting frame.
TEST_F(AnimatorHelperTest, StateWithoutAClipFinishesAtOnce) {
    int calls = 0;
    helper.Play("Empty", Count(calls));
    engine.Step();  // started
    EXPECT_EQ(calls, 0);
    engine.Step();
    EXPECT_EQ(calls, 1);
    engine.Step(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorHelperTest, ReEnablingResumesWhereTheStateWas) {
    int calls = 0;
    helper.Play("Idle", Count(calls));
    engine.Step(30);
    // About half of the one-second "Idle" has played, which leaves its callback pending across the
    // pause.
    const float paused = helper.GetCurrentStateNormalisedTime();
    helper.SetEnabled(false);
    // Disabling the helper also switches the animator off, which is what freezes the state.
    EXPECT_FALSE(animator.Enabled());
    engine.Step(30);
    EXPECT_FLOAT_EQ(helper.GetCurrentStateNormalisedTime(), paused);
    helper.SetEnabled(true);
    EXPECT_TRUE(animator.Enabled());
    engine.Step();
    // On a one-second clip a single frame adds 1/60, so this shows playback going on from the
    // stored time instead of starting over.
    EXPECT_NEAR(helper.GetCurrentStateNormalisedTime(), paused + 1.0f / 60, 1e-4f);
    StepUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);

    // A request made just before the helper was switched off still starts
    // and calls back once it is on again.
    calls = 0;
    helper.Play("Once", Count(calls));
    helper.SetEnabled(false);
    helper.SetEnabled(true);
    // Half a second is twice the length of "Once".
    engine.Step(30);
    EXPECT_EQ(calls, 1);

    // With the switch off the animator stays off on enable.
    helper.m_turnOnAnimatorOnEnable = false;
    helper.SetEnabled(false);
    helper.SetEnabled(true);
    EXPECT_FALSE(animator.Enabled());
}

TEST_F(AnimatorHelperTest, StateListEditsAreBoundsChecked) {
    // Indices outside the list are ignored, and the list keeps the six names set by the fixture.
    helper.ChangeAnimaState(-1, "X");
    helper.ChangeAnimaState(99, "X");
    EXPECT_EQ(helper.GetAnimationList().size(), 6u);
    // Entry 1 held "Loop", so that name must vanish from the lookups as the new one appears.
    helper.ChangeAnimaState(1, "Hidden");
    EXPECT_TRUE(helper.HasAnimationStateWithName("Hidden"));
    EXPECT_FALSE(helper.HasAnimationStateWithName("Loop"));
    // The stored hash reads -1 right after the change, yet the lookup below still finds the entry
    // by its real hash.
    EXPECT_EQ(helper.GetAnimationList()[1].animationNameHash, -1);
    auto byHash = helper.GetAnimStateFromAnimationNameHash(Animator::StringToHash("Hidden"));
    ASSERT_TRUE(byHash);
    EXPECT_EQ(byHash->animationName, "Hidden");
    EXPECT_FALSE(helper.GetAnimStateFromAnimationName("Loop"));
    EXPECT_EQ(helper.GetAnimatorParameters().size(), 1u);
}

}  // namespace

namespace {

TEST(AnimatorHelperContent, ReadsItsFieldsByMemberName) {
    engine::Engine engine;
    auto& helper = engine.CreateObject("h").AddComponent<AnimatorHelper>();
    std::vector<std::string> errors;
    // The keys must match the helper's member names. The nested braces form an array of two
    // objects, one for each state.
    const nlohmann::json fields = {{"m_continueAnimationOnEnable", false},
                                   {"m_turnOnAnimatorOnEnable", false},
                                   {"m_animStates", {{{"animationName", "Appear"}}, {{"animationName", "Idle"}}}}};
    engine::Fields reader = engine::Fields::Reader(fields, errors);
    helper.Reflect(reader);
    // The message guards against an empty error list, since it indexes the first entry.
    ASSERT_TRUE(reader.Finish()) << (errors.empty() ? "" : errors[0]);
    EXPECT_FALSE(helper.m_continueAnimationOnEnable);
    EXPECT_FALSE(helper.m_turnOnAnimatorOnEnable);
    ASSERT_EQ(helper.GetAnimationList().size(), 2u);
    EXPECT_EQ(helper.GetAnimationList()[1].animationName, "Idle");
    // The content supplies names only, so a loaded entry starts with the same -1 as a renamed one.
    EXPECT_EQ(helper.GetAnimationList()[1].animationNameHash, -1);
}

}  // namespace

namespace {

// A machine-like driver: each clip event asks the helper for the next half
// of the cycle, the way the machines are paced.
struct CycleDriver : engine::Component {
    // Must be set before the first clip event, because the handler uses it unchecked.
    AnimatorHelper* helper = nullptr;
    int processed = 0;
    int idle = 0;
    void OnAnimationEvent(std::string_view name, std::string_view argument) override {
        if (name != "AnimationFinished") return;
        if (argument == "Processed") {
            ++processed;
            // Playing from inside the clip's event chains the two halves; without this call the
            // cycle would stop after one clip.
            helper->Play("Process-Idle");
        } else if (argument == "Idle") {
            ++idle;
            helper->Play("Idle-Process");
        }
    }
};

TEST(AnimatorHelperPacing, ClipEventsPaceTheCycleAndSpeedScalesIt) {
    engine::Engine engine;
    engine::SceneObject& machine = engine.CreateObject("machine");
    auto& animator = machine.AddComponent<Animator>();
    AnimatorController c;
    engine::AnimatorLayer layer;
    layer.states = {State("Idle-Process", 0.5f, false), State("Process-Idle", 0.5f, false)};
    // The event sits at 0.5 s, the very end of the clip, so the next half is requested just as
    // this one runs out.
    layer.states[0].clip.events = {{0.5f, "AnimationFinished", "Processed"}};
    layer.states[1].clip.events = {{0.5f, "AnimationFinished", "Idle"}};
    c.layers.push_back(layer);
    animator.SetController(c);
    auto& helper = machine.AddComponent<AnimatorHelper>();
    helper.SetStates({"Idle-Process", "Process-Idle"});
    auto& driver = machine.AddComponent<CycleDriver>();
    driver.helper = &helper;

    helper.Play("Idle-Process");
    // Six clips of 30 frames fill the 180 exactly, giving three events of each kind. A frame lost
    // at each change would push the sixth event past the end.
    engine.Step(180);  // three seconds: a cycle is two half-second clips
    EXPECT_EQ(driver.processed, 3);
    EXPECT_EQ(driver.idle, 3);

    // At double speed a clip takes 15 frames, so the same 180 hold twelve clips, six of each kind.
    helper.SetAnimatorSpeed(2);
    engine.Step(180);
    EXPECT_EQ(driver.processed, 3 + 6);
    EXPECT_EQ(driver.idle, 3 + 6);

    helper.SetAnimatorSpeed(0);  // a blocked machine stands still
    engine.Step(180);
    EXPECT_EQ(driver.processed, 9);
    EXPECT_EQ(driver.idle, 9);
}

}  // namespace
