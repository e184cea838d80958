#include "core_framework/ui/ui_animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"

using BRCore::UI::UIAnimator;

namespace {

engine::AnimatorState State(std::string name, float length, bool loop = false) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.clip.name = s.name;
    s.clip.length = length;
    s.clip.loop = loop;
    return s;
}

// Idle (looping 1 s, the default), Intro (0.5 s, then on to Idle by exit
// time), Outro (0.25 s), Empty (no clip), Slide (1 s moving x from 0 to 60).
engine::AnimatorController Controller() {
    engine::AnimatorLayer layer;
    layer.name = "Base";
    layer.states.push_back(State("Idle", 1, true));
    engine::AnimatorState intro = State("Intro", 0.5f);
    engine::AnimatorTransition toIdle;
    toIdle.to = "Idle";
    toIdle.hasExitTime = true;
    toIdle.exitTime = 1;
    intro.transitions.push_back(toIdle);
    layer.states.push_back(intro);
    layer.states.push_back(State("Outro", 0.25f));
    layer.states.push_back(State("Empty", 0));
    engine::AnimatorState slide = State("Slide", 1);
    engine::PropertyCurve curve;
    curve.property = "localPosition.x";
    curve.curve = engine::AnimationCurve::Linear(0, 0, 1, 60);
    slide.clip.curves.push_back(curve);
    layer.states.push_back(slide);
    engine::AnimatorController c;
    c.layers.push_back(layer);
    return c;
}

struct UIAnimatorTest : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("popup");
    engine::Animator& animator = Make();
    UIAnimator& ui = object.AddComponent<UIAnimator>();
    std::vector<std::string> log;

    engine::Animator& Make() {
        auto& a = object.AddComponent<engine::Animator>();
        a.SetController(Controller());
        return a;
    }
    UIAnimatorTest() {
        for (const char* name : {"Idle", "Intro", "Outro", "Empty", "Slide"}) ui.AddState(name);
        engine.Step();  // settles on the default state
    }
    UIAnimator::Callback Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame)); };
    }
    int frame = 0;
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine.Step();
        }
    }
};

TEST_F(UIAnimatorTest, RequestsAreAdoptedThenFinishOnceOverFrames) {
    // Frames count from the request: the animator enters the state in the
    // first frame's animation phase, the UI animator adopts it in the next
    // frame's update, and the state finishes in the update that sees its
    // normalised time reach 1 (or its state left).
    struct Case {
        const char* state;
        int finishFrame;
        const char* currentAfter;
    } cases[] = {
        {"Outro", 16, "Outro"},  // 0.25 s = 15 frames of play
        {"Empty", 3, "Empty"},   // no clip: finished the frame after adoption
        {"Intro", 31, "Idle"},   // left by its own transition: Idle adopted, no callback of its own
    };
    for (const Case& c : cases) {
        log.clear();
        frame = 0;
        ASSERT_TRUE(ui.PlayAnimation(c.state, Note(c.state))) << c.state;
        Step();
        EXPECT_NE(ui.GetCurrentAnim(), c.state) << "not adopted before the animator entered it";
        Step();
        EXPECT_EQ(ui.GetCurrentAnim(), c.state);
        Step(c.finishFrame - 2 - 1);
        EXPECT_TRUE(log.empty()) << c.state << " finished early: " << (log.empty() ? "" : log[0]);
        Step();
        EXPECT_EQ(log, (std::vector<std::string>{std::string(c.state) + "@" + std::to_string(c.finishFrame)}));
        EXPECT_EQ(ui.GetCurrentAnim(), c.currentAfter) << c.state;
        Step(40);
        EXPECT_EQ(log.size(), 1u) << c.state << " called back twice";
    }
}

TEST_F(UIAnimatorTest, StateCutShortByAnotherRequestStillCallsBackOnce) {
    ASSERT_TRUE(ui.PlayAnimation("Outro", Note("outro")));
    Step(5);
    ASSERT_TRUE(ui.PlayAnimation("Intro", Note("intro")));
    Step(2);  // Intro entered in frame 6, adopted in frame 7
    EXPECT_EQ(log, (std::vector<std::string>{"outro@7"}));
    EXPECT_EQ(ui.GetCurrentAnim(), "Intro");
    Step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"outro@7", "intro@36"}));

    // Two requests before either was entered: both still hear, in order.
    log.clear();
    frame = 0;
    ui.PlayAnimation("Outro", Note("first"));
    ui.PlayAnimation("Empty", Note("second"));
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first@2", "second@3"}));
}

TEST_F(UIAnimatorTest, RequestNotYetAdoptedSurvivesADisableAndEnable) {
    ASSERT_TRUE(ui.PlayAnimation("Outro", Note("outro")));
    object.SetActive(false);  // before the animator entered Outro
    object.SetActive(true);
    Step(40);
    EXPECT_EQ(log.size(), 1u) << "the request's callback must come";
    EXPECT_EQ(ui.GetCurrentAnim(), "Outro");

    // Once adopted, re-enabling continues the adopted state as before.
    log.clear();
    ASSERT_TRUE(ui.PlayAnimation("Slide", Note("slide")));
    Step(10);
    ASSERT_EQ(ui.GetCurrentAnim(), "Slide");
    object.SetActive(false);
    object.SetActive(true);
    Step(60);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(UIAnimatorTest, CallbackMayStartTheNextAnimation) {
    ui.PlayAnimation("Empty", [this] {
        log.push_back("empty@" + std::to_string(frame));
        EXPECT_TRUE(ui.PlayAnimation("Outro", Note("outro")));
    });
    Step(30);
    // Outro was asked for in frame 3's update, entered that frame, adopted in 4.
    EXPECT_EQ(log, (std::vector<std::string>{"empty@3", "outro@18"}));
    EXPECT_EQ(ui.GetCurrentAnim(), "Outro");
}

TEST_F(UIAnimatorTest, RefusedRequestsNeverCallBack) {
    int calls = 0;
    auto count = [&] { ++calls; };
    EXPECT_FALSE(ui.PlayAnimation("Unknown", count));
    ui.PlayAnimation("Idle", {});
    Step(2);
    EXPECT_FALSE(ui.PlayAnimation("Idle", count, 0, /*checkIsPlayingFirst=*/true));
    animator.SetEnabled(false);
    EXPECT_FALSE(ui.PlayAnimation("Outro", count));
    animator.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(ui.PlayAnimation("Outro", count));
    object.SetActive(true);
    // Known to the UI animator but not to the controller.
    ui.AddState("NotInController");
    EXPECT_FALSE(ui.PlayAnimation("NotInController", count));
    Step(40);
    EXPECT_EQ(calls, 0);
}

TEST_F(UIAnimatorTest, RelativeStateAnimatesFromWhereTheObjectWas) {
    object.GetTransform().SetLocalPosition({100, 5, 0});
    ui.GetAnimStateFromAnimationName("Slide")->isPositionRelative = true;
    ASSERT_TRUE(ui.PlayAnimation("Slide"));
    Step(31);  // half a second of play
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 100 + 30, 1.5f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().y, 5, 1e-4f);
    // Held still, it keeps its place rather than creeping.
    animator.SetEnabled(false);
    const float x = object.GetTransform().LocalPosition().x;
    Step(5);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, x);
}

}  // namespace
