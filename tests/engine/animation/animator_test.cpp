/*
 * Drives Animator through hand-built controllers and through JSON content, then reads back its
 * state, its normalised time, the clip events sent and the properties its curves write. Most tests
 * call Update with a chosen step, which makes each expected time a short sum; others step the
 * whole engine to check where animation falls in a frame. Play and CrossFade only leave a request,
 * and the next Update applies it, so many tests call Update(0) to apply a request without moving
 * time. The last tests load controllers from text or from a temporary content folder and check
 * that malformed ones are refused with a useful message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animated_property_target.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// Shared log of clip events, "<object>:<function>[:<argument>]".
struct EventLog : Component {
    // Optional log shared between objects. While it is null, events go to own alone; when set, the
    // vector must outlive the events sent to this component.
    std::vector<std::string>* log = nullptr;
    std::vector<std::string> own;
    void OnAnimationEvent(std::string_view name, std::string_view argument) override {
        std::string line = std::string(name) + (argument.empty() ? "" : ":" + std::string(argument));
        own.push_back(line);
        if (log) log->push_back(GetObject().Name() + ":" + line);
    }
};

// Builds a state with its clip in one call. The clip is named after the state with "_clip" added,
// which the clip info test relies on. A length of 0 stands for a state without a clip.
AnimatorState State(std::string name, float length, bool loop, std::vector<AnimationClipEvent> events = {},
                    std::vector<AnimatorTransition> transitions = {}, float speed = 1) {
    AnimatorState s;
    s.name = std::move(name);
    s.speed = speed;
    s.clip.name = s.name + "_clip";
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.events = std::move(events);
    s.transitions = std::move(transitions);
    return s;
}

// Wraps the states in a single layer called "Base". No default state is named, so the first state
// in the list is the one that starts.
AnimatorController Controller(std::vector<AnimatorState> states, std::vector<AnimatorParameter> parameters = {}) {
    AnimatorController c;
    c.parameters = std::move(parameters);
    AnimatorLayer layer;
    layer.name = "Base";
    layer.states = std::move(states);
    c.layers.push_back(std::move(layer));
    return c;
}

// The members are initialised in the order they are declared: the engine has to exist before it
// can create the object, and the object before components can be added to it.
class AnimatorTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& object = engine.CreateObject("rig");
    Animator& animator = object.AddComponent<Animator>();
    EventLog& events = object.AddComponent<EventLog>();

    std::string Current(int layer = 0) const {
        const AnimatorStateInfo info = animator.GetCurrentStateInfo(layer);
        for (const AnimatorState& s : animator.Controller()->layers[static_cast<size_t>(layer)].states)
            if (info.IsName(s.name)) return s.name;
        return "<none>";
    }
    // Normalised time counts clip lengths and is not wrapped by looping: one and a half loops read
    // as 1.5, not 0.5.
    float Time(int layer = 0) const { return animator.GetCurrentStateInfo(layer).normalisedTime; }
};

// A request changes nothing that can be read until an advance applies it. Times are in clip
// lengths, so with Run 2 seconds long a step of 0.5 adds 0.25.
TEST_F(AnimatorTest, PlayTakesEffectAtTheNextAdvance) {
    animator.SetController(Controller({State("Idle", 1, true), State("Run", 2, true)}));
    EXPECT_EQ(Current(), "Idle");  // the default state, before any advance

    EXPECT_TRUE(animator.Play("Run"));
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(animator.IsPlayPending(0));
    animator.Update(0);  // applies without moving time
    EXPECT_EQ(Current(), "Run");
    EXPECT_FALSE(animator.IsPlayPending(0));
    EXPECT_FLOAT_EQ(Time(), 0);

    animator.Update(0.5f);
    EXPECT_FLOAT_EQ(Time(), 0.25f);
    // The default time carries on a state that already plays...
    animator.Play("Run");
    // Run was at 0.25 and goes on to 0.5; had the request restarted it, the time would read 0.25
    // again.
    animator.Update(0.5f);
    EXPECT_FLOAT_EQ(Time(), 0.5f);
    // ...an explicit one restarts it, and the advance that applies it moves it.
    animator.Play("Run", 0, 0);
    animator.Update(0.5f);
    EXPECT_FLOAT_EQ(Time(), 0.25f);

    // A later request on the layer replaces an earlier one.
    animator.Play("Idle");
    // Layer -1 leaves the layer open, and the state is found by its hash on the one layer there
    // is. The start time 0.75 is read back unchanged because the next step is 0.
    animator.Play(Animator::StringToHash("Run"), -1, 0.75f);
    animator.Update(0);
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(Time(), 0.75f);
}

// Records what the animator reports in each late update, after playing at a
// chosen frame from an update or a late update hook.
struct FrameProbe : Component {
    Ref<Animator> animator;
    int playInUpdateAt = -1;
    int playInLateUpdateAt = -1;
    int frame = 0;
    std::vector<bool> runSeen;  // per frame, in late update
    // The count goes up before it is compared, so the first frame is 1, and the late update of the
    // same frame sees the same number.
    void OnUpdate() override {
        ++frame;
        if (frame == playInUpdateAt) animator->Play("Run");
    }
    // The state is recorded before the play, so an entry shows what the animation phase of this
    // frame left behind and not the request made here.
    void OnLateUpdate() override {
        runSeen.push_back(animator->GetCurrentStateInfo(0).IsName("Run"));
        if (frame == playInLateUpdateAt) animator->Play("Run");
    }
};

// The animation phase runs between update and late update. A play made in an update therefore
// shows in that frame's late update, while one made in a late update has to wait a frame.
TEST_F(AnimatorTest, InTheFrameLoopAPlayShowsAfterTheAnimationPhase) {
    animator.SetController(Controller({State("Idle", 1, true), State("Run", 1, true)}));
    auto& probe = object.AddComponent<FrameProbe>();
    probe.animator = &animator;
    probe.playInUpdateAt = 2;
    engine.Step(3);
    // The play comes in the update of frame 2 and is applied before that frame's late update, so
    // the second entry is already true.
    EXPECT_EQ(probe.runSeen, (std::vector<bool>{false, true, true}));

    animator.Play("Idle", 0, 0);
    probe.runSeen.clear();
    probe.playInUpdateAt = -1;
    // Three frames have run, so this picks frame 4, the first of the next three. Its late update
    // records false and then asks for Run, which frames 5 and 6 report.
    probe.playInLateUpdateAt = probe.frame + 1;
    engine.Step(3);
    // Idle is applied in the first of these frames; the late-update play
    // shows only in the next frame's late update.
    EXPECT_EQ(probe.runSeen, (std::vector<bool>{false, true, true}));
}

struct SpeedCase {
    const char* label;
    float length;
    bool loop;
    float stateSpeed;
    float animatorSpeed;
    float startTime;
    int steps;
    float expected;
};

// Expected time is the start time plus steps * 0.5 * state speed * animator speed / clip length.
// "Plain" gives 3 * 0.5 / 2 = 0.75, and the fast state doubles that to 1.5. The reverse case would
// reach 0.75 - 2 = -1.25 and is held at 0. With no clip there is no length to divide by, so one
// second counts as 1.
TEST_F(AnimatorTest, NormalisedTimeFollowsStateAndAnimatorSpeed) {
    const SpeedCase cases[] = {
        {"plain", 2, true, 1, 1, 0, 3, 0.75f},
        {"fast state grows past one", 2, true, 2, 1, 0, 3, 1.5f},
        {"non-looping grows past one too", 2, false, 1, 1, 0, 10, 2.5f},
        {"slow animator", 1, true, 1, 0.5f, 0, 4, 1.0f},
        {"frozen animator", 1, true, 1, 0, 0.3f, 4, 0.3f},
        {"reverse stops at zero", 1, true, 1, -1, 0.75f, 4, 0},
        {"no clip counts one second", 0, false, 1, 1, 0, 3, 1.5f},
    };
    for (const SpeedCase& c : cases) {
        // A new controller for each case drops the state and time of the case before. Speed
        // belongs to the animator, so it is set anew each time too.
        animator.SetController(Controller({State("S", c.length, c.loop, {}, {}, c.stateSpeed)}));
        animator.SetSpeed(c.animatorSpeed);
        animator.Play("S", 0, c.startTime);
        for (int i = 0; i < c.steps; ++i) animator.Update(0.5f);
        EXPECT_NEAR(Time(), c.expected, 1e-5f) << c.label;
        // The reported length is the clip's own, unaffected by either speed. Without a clip it
        // stays 0, although time is then counted as if it were 1.
        EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).length, c.length) << c.label;
    }

    // In the frame loop the step is the frame's delta times the speed.
    animator.SetController(Controller({State("S", 4, true)}));
    animator.SetSpeed(2);
    // Half a second at speed 2 is one second of a 4 second clip, hence 0.25.
    engine.Step(30);  // half a second of 1/60 s frames
    EXPECT_NEAR(Time(), 0.25f, 1e-4f);
}

// Each case runs one second of engine time over a one second loop, so the speed is the number of
// loops played. Speed 2 passes both events twice, speed 0.5 stops at the middle and meets just A,
// and speed 0 passes nothing.
TEST_F(AnimatorTest, ClipEventsFollowPlaybackSpeedAndNeverFireAtZero) {
    struct Case {
        float speed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"A", "B:half"}},
        {2, {"A", "B:half", "A", "B:half"}},
        {0.5f, {"A"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        animator.SetController(Controller({State("Loop", 1, true, {{0.25f, "A", ""}, {0.75f, "B", "half"}})}));
        animator.SetSpeed(c.speed);
        events.own.clear();
        for (int i = 0; i < 10; ++i) animator.Update(0.1f);  // one second
        EXPECT_EQ(events.own, c.expected) << "speed " << c.speed;
    }
}

// An event at time 0 belongs to the start of a pass and one at the clip's length to its end. On a
// looping clip these two meet on the same instant, so the edge has to send both, End first and
// then Start.
TEST_F(AnimatorTest, EventsAtClipEdgesFireOncePerPassAndEachLoop) {
    const std::vector<AnimationClipEvent> edges{{0, "Start", ""}, {1, "End", ""}};
    animator.SetController(Controller({State("Once", 1, false, edges), State("Loop", 1, true, edges)}));
    auto& second = object.AddComponent<EventLog>();

    // The Start event sits at the current time, but events are sent by moving over them, so a step
    // of 0 leaves it for the first real step.
    animator.Update(0);  // time does not move: nothing fires
    EXPECT_TRUE(events.own.empty());
    animator.Update(0.5f);
    animator.Update(0.5f);
    animator.Update(5);  // past the end of a non-looping clip: nothing more
    EXPECT_EQ(events.own, (std::vector<std::string>{"Start", "End"}));
    EXPECT_EQ(second.own, events.own);  // every component of the object hears it

    events.own.clear();
    animator.Play("Loop", 0, 0);
    // Four steps of 0.5 stop exactly on time 2. That edge closes the second loop and already opens
    // the third, which explains the fifth entry.
    for (int i = 0; i < 4; ++i) animator.Update(0.5f);  // two loops, ending on the loop edge
    EXPECT_EQ(events.own, (std::vector<std::string>{"Start", "End", "Start", "End", "Start"}));

    // Restarting the state fires its start again.
    events.own.clear();
    // The explicit time 0 is what restarts the state. With the default time Loop would carry on
    // from 2, and a step of 0.1 would pass no event.
    animator.Play("Loop", 0, 0);
    animator.Update(0.1f);
    EXPECT_EQ(events.own, (std::vector<std::string>{"Start"}));

    // A huge step on a tiny loop is bounded rather than looping for ever.
    animator.SetController(Controller({State("Tiny", 1e-6f, true, {{0, "Tick", ""}})}));
    events.own.clear();
    animator.Update(1000);
    // The extra one leaves room for the Tick of the opening pass on top of those sent by wrapping.
    // The lower bound shows that the cap still lets several loops through.
    EXPECT_LE(events.own.size(), static_cast<size_t>(Animator::MAX_LOOPS_PER_ADVANCE) + 1);
    EXPECT_GT(events.own.size(), 1u);
}

// Reacts to clip events by driving the animator that sent them.
struct EventReactor : Component {
    Ref<Animator> animator;
    // Must be set before an event can arrive, since calling an empty std::function throws. The
    // handler ignores which event came, so each event the object hears triggers it.
    std::function<void(Animator&)> onEvent;
    void OnAnimationEvent(std::string_view, std::string_view) override { onEvent(*animator); }
};

// Handlers run in the middle of an advance, while the animator is still walking its states and
// events. A request made there has to wait, and an Update made there has to be refused, or the
// advance would run inside itself.
TEST_F(AnimatorTest, RequestsFromEventHandlersWaitForTheNextAdvance) {
    animator.SetController(Controller({State("Process", 1, false, {{0.5f, "Processed", ""}}), State("Idle", 1, true)}));
    auto& reactor = object.AddComponent<EventReactor>();
    reactor.animator = &animator;
    reactor.onEvent = [](Animator& a) {
        a.Play("Idle", 0, 0);
        a.Update(1);  // refused from inside its own event
    };
    LogCapture capture;
    // Crosses the event at 0.5. The time must end at 0.6: a nested Update(1) that got through
    // would show as 1.6, and a Play applied at once would show Idle.
    animator.Update(0.6f);
    EXPECT_EQ(Current(), "Process");
    EXPECT_NEAR(Time(), 0.6f, 1e-5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "own clip event"));
    animator.Update(0);
    EXPECT_EQ(Current(), "Idle");

    // A handler that swaps the controller ends the advance without touching
    // the old one's states.
    animator.SetController(Controller({State("Process", 1, false, {{0.5f, "Processed", ""}, {0.6f, "Later", ""}})}));
    reactor.onEvent = [](Animator& a) { a.SetController(Controller({State("Other", 1, true)})); };
    // The first half of the test left its own Processed in this log, which would otherwise be
    // counted here.
    events.own.clear();
    animator.Update(1);
    EXPECT_EQ(events.own, (std::vector<std::string>{"Processed"}));
    EXPECT_EQ(Current(), "Other");
}

// Gives the target by name alone and leaves its index unset, so the name has to be resolved when
// the controller is taken in. A duration of 0 switches at once, without a blend.
AnimatorTransition To(std::string to, bool hasExitTime, float exitTime, std::vector<AnimatorCondition> conditions = {},
                      float duration = 0) {
    AnimatorTransition t;
    t.to = std::move(to);
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    t.duration = duration;
    t.conditions = std::move(conditions);
    return t;
}

// An exit time is a point in normalised time. On a looping state it comes round again in each
// loop, and conditions can hold the transition back when it is passed.
TEST_F(AnimatorTest, TransitionsByExitTime) {
    animator.SetController(Controller({State("Appear", 1, false, {}, {To("Idle", true, 1)}),
                                       State("Idle", 1, true, {}, {To("Blink", true, 0.5f, {{"Go"}})}),
                                       State("Blink", 1, false)},
                                      {{"Go", AnimatorParameterType::Bool}}));
    animator.Update(0.9f);
    EXPECT_EQ(Current(), "Appear");
    // Time goes from 0.9 to 1.1 and passes the exit at 1. Idle then starts at 0: the 0.1 left over
    // is not handed on to the new state.
    animator.Update(0.2f);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FLOAT_EQ(Time(), 0);

    // Looping with an exit time below 1: met again in each loop, once the
    // loop is past it.
    animator.Update(1.2f);  // 1.2 loops: 0.2 into the second
    animator.SetBool("Go", true);
    // Go is true now, but at 1.4 the second loop is only 0.4 along, short of 0.5. The next step
    // reaches 1.6 and the transition fires.
    animator.Update(0.2f);  // 0.4
    EXPECT_EQ(Current(), "Idle");
    animator.Update(0.2f);  // 0.6 of the loop
    EXPECT_EQ(Current(), "Blink");

    // An advance that wraps over the exit point counts too.
    animator.SetController(Controller({State("Idle", 1, true, {}, {To("Blink", true, 0.9f, {{"Go"}})}), State("Blink", 1, false)},
                                      {{"Go", AnimatorParameterType::Bool}}));
    animator.Update(0.5f);
    animator.SetBool("Go", true);
    // The step ends 0.1 into the second loop, which is below 0.9. Comparing the end position alone
    // would miss the exit.
    animator.Update(0.6f);  // 0.5 -> 1.1: passed 0.9 on the way
    EXPECT_EQ(Current(), "Blink");
}

// The transition under test has no exit time, so its condition alone decides whether the first
// advance leaves Idle. The table covers both sides of each comparison; Greater and Less are
// strict, so a value equal to the threshold does not fire.
TEST_F(AnimatorTest, TransitionsByParameter) {
    using P = AnimatorParameterType;
    using M = AnimatorConditionMode;
    struct Case {
        const char* label;
        P type;
        M mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool fires;
    };
    const Case cases[] = {
        {"bool if, set", P::Bool, M::If, 0, [](Animator& a) { a.SetBool("p", true); }, true},
        {"bool if, unset", P::Bool, M::If, 0, [](Animator&) {}, false},
        {"bool if-not, unset", P::Bool, M::IfNot, 0, [](Animator&) {}, true},
        {"int greater, above", P::Int, M::Greater, 2, [](Animator& a) { a.SetInt("p", 3); }, true},
        {"int greater, equal", P::Int, M::Greater, 2, [](Animator& a) { a.SetInt("p", 2); }, false},
        {"int less", P::Int, M::Less, 2, [](Animator& a) { a.SetInt("p", 1); }, true},
        {"int equals", P::Int, M::Equals, 2, [](Animator& a) { a.SetInt("p", 2); }, true},
        {"int equals, other", P::Int, M::Equals, 2, [](Animator& a) { a.SetInt("p", 3); }, false},
        {"int not-equal", P::Int, M::NotEqual, 2, [](Animator& a) { a.SetInt("p", 3); }, true},
        {"float greater", P::Float, M::Greater, 0.5f, [](Animator& a) { a.SetFloat("p", 0.6f); }, true},
        {"float less, equal", P::Float, M::Less, 0.5f, [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"trigger", P::Trigger, M::If, 0, [](Animator& a) { a.SetTrigger("p"); }, true},
        {"trigger reset", P::Trigger, M::If, 0, [](Animator& a) { a.SetTrigger("p"); a.ResetTrigger("p"); }, false},
        {"type mismatch is ignored", P::Int, M::Greater, 0, [](Animator& a) { a.SetFloat("p", 5); }, false},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        // The controller is set before the case's own setter runs, because the parameter "p" and
        // its type come from the controller. It also clears the value left by the case before. In
        // the mismatch row the int keeps its default 0, which is not greater than 0.
        animator.SetController(
            Controller({State("Idle", 1, true, {}, {To("Go", false, 0, {{"p", c.mode, c.threshold}})}), State("Go", 1, true)},
                       {{"p", c.type}}));
        c.set(animator);
        animator.Update(0.1f);
        EXPECT_EQ(Current(), c.fires ? "Go" : "Idle") << c.label;
    }

    // A trigger is consumed by the transition that tested it; speed 0 holds
    // transitions back along with time.
    animator.SetController(Controller({State("Idle", 1, true, {}, {To("Go", false, 0, {{"t"}})}),
                                       State("Go", 1, true, {}, {To("Idle", false, 0, {{"t"}})})},
                                      {{"t", P::Trigger}}));
    animator.SetTrigger("t");
    animator.SetSpeed(0);
    // The trigger stays set while the speed is 0; the first advance after the speed returns to 1
    // uses it.
    animator.Update(0.1f);
    EXPECT_EQ(Current(), "Idle");
    animator.SetSpeed(1);
    animator.Update(0.1f);
    EXPECT_EQ(Current(), "Go");
    EXPECT_FALSE(animator.GetBool("t"));
    animator.Update(0.1f);
    EXPECT_EQ(Current(), "Go");
}

// Receives a custom curve property.
struct FillTarget : Component, AnimatedPropertyTarget {
    // Starts at a value no curve here produces, so a target that was not written to can be told
    // from one written with 0.
    float fill = -1;
    // The return value says whether the property is known here. Refusing other names keeps a curve
    // meant for something else out of fill.
    bool SetAnimatedProperty(std::string_view property, float value) override {
        if (property != "fill") return false;
        fill = value;
        return true;
    }
};

// Colour curves reach every component that owns the channel, sprites as
// well as UI graphics.
TEST_F(AnimatorTest, ColourCurvesDriveGraphicsAndSprites) {
    // Curve targets are paths of object names below the animator's object, so the child's name has
    // to match the "Flag" in the curves.
    SceneObject& flag = engine.CreateObject("Flag", &object.GetTransform());
    auto& sprite = flag.AddComponent<SpriteRenderer>();
    auto& image = flag.AddComponent<Image>();
    AnimatorState fade = State("Fade", 1, false);
    fade.clip.curves = {{"Flag", "colour.a", AnimationCurve::Linear(0, 1, 1, 0)},
                        {"Flag", "colour.g", AnimationCurve::Constant(0, 1, 0.25f)}};
    animator.SetController(Controller({fade}));
    // Halfway through, the alpha ramp from 1 to 0 stands at 0.5. The sprite and the image sit on
    // one object, and both must receive it from the one curve.
    animator.Update(0.5f);
    EXPECT_NEAR(sprite.GetColour().a, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite.GetColour().g, 0.25f, 1e-4f);
    EXPECT_NEAR(image.GetColour().a, 0.5f, 1e-4f);
    EXPECT_NEAR(image.GetColour().g, 0.25f, 1e-4f);
}

// A machine's clips turn its tower, spin its drill, switch parts on and off
// and tint its meshes.
TEST_F(AnimatorTest, RotationActiveAndMaterialColourCurves) {
    SceneObject& drill = engine.CreateObject("Drill", &object.GetTransform());
    SceneObject& lamp = engine.CreateObject("Lamp", &object.GetTransform());
    SceneObject& body = engine.CreateObject("Body", &object.GetTransform());
    drill.GetTransform().SetLocalEulerAngles({30, 0, 0});  // a tilted part; the clip spins it about y only
    auto shared = Material::Create("Paint", Colour(1, 1, 1, 1));
    auto& mesh = body.AddComponent<MeshRenderer>();
    // Two renderers share one material, so a tint written straight into it would show on the other
    // object too.
    mesh.SetSharedMaterial(shared);
    auto& other = engine.CreateObject("Other").AddComponent<MeshRenderer>();
    other.SetSharedMaterial(shared);

    AnimatorState spin = State("Spin", 2, true);
    // Yaw gains 180 degrees a second, so 0.5 s gives 90. The lamp's curve has infinite tangents,
    // which hold 1 until the key at 1 s and then jump to 0. Green falls by 0.5 a second, from 1 to
    // 0.75 at the first check.
    spin.clip.curves = {{"Drill", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 2, 360)},
                        {"Lamp", "active", AnimationCurve({{0, 1, 0, INFINITY}, {1, 0, INFINITY, 0}})},
                        {"Body", "material.colour.g", AnimationCurve::Linear(0, 1, 2, 0)}};
    animator.SetController(Controller({spin}));

    struct Case {
        float seconds;  // clip time after the step
        float yaw;
        bool lampOn;
        float green;
    };
    const Case cases[] = {{0.5f, 90, true, 0.75f}, {1.0f, 180, false, 0.5f}, {1.5f, 270, false, 0.25f}};
    float at = 0;
    for (const Case& c : cases) {
        // The cases give absolute clip times while Update takes a step, so the time already
        // reached is taken off.
        animator.Update(c.seconds - at);
        at = c.seconds;
        const Quaternion expected = Quaternion::Euler(30, c.yaw, 0);
        const Quaternion actual = drill.GetTransform().LocalRotation();
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1. Expecting the 30 degree tilt as well proves that driving y alone leaves
        // x as it was.
        EXPECT_NEAR(std::fabs(Quaternion::Dot(expected, actual)), 1.0f, 1e-4f) << "t=" << c.seconds;
        EXPECT_EQ(lamp.ActiveSelf(), c.lampOn) << "t=" << c.seconds;
        EXPECT_NEAR(mesh.GetSharedMaterial()->GetColour().g, c.green, 1e-4f) << "t=" << c.seconds;
    }
    // The tint went to the renderer's own copy; the shared paint is untouched.
    EXPECT_TRUE(mesh.HasOwnMaterial());
    EXPECT_EQ(shared->GetColour().g, 1.0f);
    EXPECT_EQ(other.GetSharedMaterial(), shared);
    // The second loop switches the lamp back on.
    animator.Update(0.75f);
    EXPECT_TRUE(lamp.ActiveSelf());
}

// Curves find their targets again whenever the hierarchy changes: a target
// made, renamed, moved away or destroyed after the controller was set, and
// a receiving component added later.
TEST_F(AnimatorTest, CurvesFollowTheHierarchyAsItChanges) {
    // Constant curves make the result independent of the time reached, so a wrong value can only
    // come from finding the wrong target.
    AnimatorState hold = State("Hold", 1, true);
    hold.clip.curves = {{"Arm/Hand", "localPosition.x", AnimationCurve::Constant(0, 1, 7)},
                        {"Arm/Hand", "colour.a", AnimationCurve::Constant(0, 1, 0.25f)}};
    animator.SetController(Controller({hold}));
    animator.Update(0.1f);  // bound with nothing there: skipped

    SceneObject& arm = engine.CreateObject("Arm", &object.GetTransform());
    SceneObject& hand = engine.CreateObject("Hand", &arm.GetTransform());
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalPosition().x, 7);

    auto& sprite = hand.AddComponent<SpriteRenderer>();
    // The path already led to this object, but nothing on it took a colour. Adding the component
    // must be enough for the curve to find it.
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(sprite.GetColour().a, 0.25f);

    // Renamed away, and another object takes the name.
    hand.SetName("Palm");
    // Puts a value there that differs from the curve's 7, so a write through the old binding would
    // show.
    hand.GetTransform().SetLocalPosition({0, 0, 0});
    SceneObject& other = engine.CreateObject("Hand", &arm.GetTransform());
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalPosition().x, 7);

    // Moved out of the path, then destroyed at once: nothing is driven,
    // nothing dangles.
    other.GetTransform().SetParent(nullptr);
    other.GetTransform().SetLocalPosition({0, 0, 0});
    // The object still exists and is still called Hand, but it no longer sits under Arm. No object
    // matches the path now, and the 0 must stay.
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalPosition().x, 0);
    hand.SetName("Hand");
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalPosition().x, 7);
    // Destroys the component first and then the whole branch with Hand in it, both after they were
    // bound, so the next advance has to drop each of them before writing.
    engine.DestroyImmediate(sprite);
    engine.DestroyImmediate(arm);
    animator.Update(0.1f);
    // Seven advances of 0.1 were made. Time runs on whether or not the curves had anything to
    // drive.
    EXPECT_FLOAT_EQ(Time(), 0.7f);
}

// The two states hold opposite constant values, so each property read back shows the blend weight
// directly. They also differ in length, 2 s and 1 s, which tells the units of the fade apart.
TEST_F(AnimatorTest, CrossFadeBlendsIntoTheNextState) {
    SceneObject& panel = engine.CreateObject("Panel", &object.GetTransform());
    auto& fill = panel.AddComponent<FillTarget>();
    auto& image = panel.AddComponent<Image>();
    auto& group = panel.AddComponent<CanvasGroup>();
    AnimatorState shown = State("Shown", 2, true);
    shown.clip.curves = {{"", "localPosition.x", AnimationCurve::Constant(0, 2, 0)},
                         {"Panel", "colour.a", AnimationCurve::Constant(0, 2, 1)},
                         {"Panel", "alpha", AnimationCurve::Constant(0, 2, 1)},
                         {"Panel", "fill", AnimationCurve::Constant(0, 2, 1)},
                         {"Missing/Child", "localScale.x", AnimationCurve::Constant(0, 2, 3)}};
    AnimatorState hidden = State("Hidden", 1, true);
    hidden.clip.curves = {{"", "localPosition.x", AnimationCurve::Constant(0, 1, 10)},
                          {"Panel", "colour.a", AnimationCurve::Constant(0, 1, 0)},
                          {"Panel", "alpha", AnimationCurve::Constant(0, 1, 0)},
                          {"Panel", "fill", AnimationCurve::Constant(0, 1, 0)}};
    animator.SetController(Controller({shown, hidden}));

    // The duration is a fraction of the state being left, so the fade lasts 0.25 * 2 = 0.5
    // seconds.
    EXPECT_TRUE(animator.CrossFade("Hidden", 0.25f));  // 0.25 of Shown's 2 s
    animator.Update(0);
    ASSERT_TRUE(animator.IsInTransition(0));
    // During a fade the old state stays the current one and the target is reported as the next. At
    // weight 0 the values are still those of Shown, hence the fill of 1.
    EXPECT_EQ(Current(), "Shown");
    EXPECT_TRUE(animator.GetNextStateInfo(0).IsName("Hidden"));
    EXPECT_FLOAT_EQ(fill.fill, 1);

    // Half of the 0.5 second fade, so both sides weigh 0.5: x is halfway from 0 to 10 and fill
    // halfway from 1 to 0. The next state's time is 0.25 because Hidden is 1 second long.
    animator.Update(0.25f);
    ASSERT_TRUE(animator.IsInTransition(0));
    EXPECT_FLOAT_EQ(animator.GetNextStateInfo(0).normalisedTime, 0.25f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 5, 1e-4f);
    EXPECT_NEAR(fill.fill, 0.5f, 1e-4f);
    EXPECT_NEAR(image.GetColour().a, 0.5f, 1e-4f);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(image.GetColour().r, 1);  // other channels untouched

    // The fade ends and Hidden becomes the current state with the time it gathered while blending
    // in, 0.5, and does not start over.
    animator.Update(0.25f);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_FALSE(animator.GetNextStateInfo(0).IsValid());
    EXPECT_EQ(Current(), "Hidden");
    EXPECT_FLOAT_EQ(Time(), 0.5f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 10);
    EXPECT_FLOAT_EQ(fill.fill, 0);
    EXPECT_FLOAT_EQ(image.GetColour().a, 0);
    EXPECT_FLOAT_EQ(group.Alpha(), 0);

    // Into the state that already plays, with the default time: nothing.
    animator.CrossFade("Hidden", 0.5f);
    animator.Update(0.1f);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_NEAR(Time(), 0.6f, 1e-5f);
    // A play during a cross-fade into its target completes it.
    animator.CrossFade("Shown", 0.5f);
    // Leaving the 1 second Hidden, this fade lasts 0.5 s, so 0.1 s is still inside it. Shown is 2
    // s long and has reached 0.1 / 2 = 0.05, which the play below keeps.
    animator.Update(0.1f);
    ASSERT_TRUE(animator.IsInTransition(0));
    animator.Play("Shown");
    animator.Update(0);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(Current(), "Shown");
    EXPECT_NEAR(Time(), 0.05f, 1e-5f);
}

// Bad input has to give a plain answer: false, 0, an empty list or an invalid info. Gameplay code
// can then ask about any layer or state without checking first.
TEST_F(AnimatorTest, OutOfRangeLayersUnknownStatesAndClipsAreSafe) {
    LogCapture quiet;
    // No controller at all.
    EXPECT_FALSE(animator.Play("Idle"));
    EXPECT_FALSE(animator.GetCurrentStateInfo(0).IsValid());
    EXPECT_EQ(animator.LayerCount(), 0);
    animator.SetBool("x", true);
    animator.Update(1);

    AnimatorController c = Controller({State("Idle", 1, true), State("Empty", 0, false)});
    // The layer counts and can be found by name, yet it has nothing to play, so the loop below
    // expects the same answers for it as for a layer that does not exist.
    c.layers.push_back(AnimatorLayer{"Blank", "", {}});  // a layer without states
    animator.SetController(c);
    EXPECT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Blank"), 1);
    const int idle = Animator::StringToHash("Idle");
    // -1 is left out on purpose, as Play accepts it for a layer that is not specified.
    for (int layer : {-2, 1, 2, 99}) {
        EXPECT_FALSE(animator.Play(idle, layer)) << layer;
        EXPECT_FALSE(animator.CrossFade(idle, 0.5f, layer)) << layer;
        EXPECT_FALSE(animator.HasState(layer, idle)) << layer;
        EXPECT_FALSE(animator.GetCurrentStateInfo(layer).IsValid()) << layer;
        EXPECT_FALSE(animator.GetNextStateInfo(layer).IsValid()) << layer;
        EXPECT_FALSE(animator.IsInTransition(layer)) << layer;
        EXPECT_FALSE(animator.IsPlayPending(layer)) << layer;
        EXPECT_TRUE(animator.GetCurrentClipInfo(layer).empty()) << layer;
    }
    EXPECT_FALSE(animator.Play("Missing"));
    EXPECT_TRUE(animator.HasState(0, idle));
    ASSERT_EQ(animator.GetCurrentClipInfo(0).size(), 1u);
    EXPECT_EQ(animator.GetCurrentClipInfo(0)[0].name, "Idle_clip");

    // A state without a clip can be played like any other; it reports no clip and a length of 0.
    EXPECT_TRUE(animator.Play("Empty"));
    animator.Update(0.5f);
    EXPECT_TRUE(animator.GetCurrentClipInfo(0).empty());
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).length, 0);

    // Unknown parameters are reported once per name, not per call.
    quiet.Clear();
    animator.SetInt("nope", 1);
    animator.SetInt("nope", 2);
    EXPECT_EQ(quiet.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(animator.GetInt("nope"), 0);

    // A controller that does not hold together is refused as a whole.
    AnimatorController broken = Controller({State("A", 1, true, {}, {To("Nowhere", true, 1)})});
    animator.SetController(broken);
    EXPECT_EQ(animator.Controller(), nullptr);
    EXPECT_TRUE(quiet.Contains(LogLevel::Error, "Nowhere"));
}

TEST(AnimationSystem, AdvancesLiveAnimatorsInCreationOrder) {
    Engine engine;
    std::vector<std::string> log;
    // The return type is spelled out because a lambda would otherwise deduce a plain Animator and
    // try to return it by value.
    auto make = [&](const char* name) -> Animator& {
        SceneObject& o = engine.CreateObject(name);
        auto& a = o.AddComponent<Animator>();
        // The event sits at time 0, so the first step that moves an animator logs one Tick. The
        // log thus shows both who was advanced and in which order.
        a.SetController(Controller({State("Tick", 1, true, {{0, "Tick", ""}})}));
        o.AddComponent<EventLog>().log = &log;
        return a;
    };
    Animator& first = make("first");
    Animator& second = make("second");
    Animator& disabled = make("disabled");
    Animator& hidden = make("hidden");
    Animator& unscaled = make("unscaled");
    disabled.SetEnabled(false);
    hidden.GetObject().SetActive(false);
    unscaled.SetUpdateMode(Animator::UpdateMode::UnscaledTime);

    engine.Step();
    // The disabled animator and the one on an inactive object are skipped, and the rest keep the
    // order in which they were created.
    EXPECT_EQ(log, (std::vector<std::string>{"first:Tick", "second:Tick", "unscaled:Tick"}));
    EXPECT_FLOAT_EQ(disabled.GetCurrentStateInfo(0).normalisedTime, 0);
    EXPECT_FLOAT_EQ(hidden.GetCurrentStateInfo(0).normalisedTime, 0);
    // Stepping by hand works whatever the switch says.
    disabled.Update(0.5f);
    EXPECT_FLOAT_EQ(disabled.GetCurrentStateInfo(0).normalisedTime, 0.5f);

    // Paused game time: only the unscaled animator moves.
    Time::SetScale(0);
    const float before = first.GetCurrentStateInfo(0).normalisedTime;
    engine.Step();
    EXPECT_FLOAT_EQ(first.GetCurrentStateInfo(0).normalisedTime, before);
    // Two frames of 1/60 s on a one second clip: the normal one and the one at scale 0.
    EXPECT_NEAR(unscaled.GetCurrentStateInfo(0).normalisedTime, 2.0f / 60, 1e-4f);
    Time::SetScale(1);

    // Destroyed animators leave the system.
    auto& system = engine.GetSubsystem<AnimationSystem>();
    // Disabled and inactive animators stay registered; they are just not advanced.
    EXPECT_EQ(system.AnimatorCount(), 5u);
    engine.Destroy(second.GetObject());
    // The count is read after a step, which gives the requested destruction its chance to happen.
    // The second step then advances the animators that are left.
    engine.Step();
    EXPECT_EQ(system.AnimatorCount(), 4u);
    engine.Step();
}

// Covers values that reading changes or works out, besides those it copies: names become indices,
// a property string becomes a kind, and an event time outside the clip is moved into it.
TEST(AnimatorController, ReadsTheContentForm) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Open", "type": "bool", "defaultBool": true},
                       {"name": "Level", "type": "int", "defaultInt": 3},
                       {"name": "Blend", "type": "float", "defaultFloat": 0.5},
                       {"name": "Hit", "type": "trigger"}],
        "layers": [{
            "name": "Base", "defaultState": "Closed",
            "states": [
                {"name": "Open", "speed": 2,
                 "clip": {"name": "open", "length": 0.5, "loop": false,
                          "events": [{"time": 9, "function": "Opened", "argument": "lid"}],
                          "curves": [{"target": "Lid", "property": "localScale.y",
                                      "curve": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]},
                 "transitions": [{"to": "Closed", "hasExitTime": true, "exitTime": 1, "duration": 0.1,
                                  "conditions": [{"parameter": "Level", "mode": "greater", "threshold": 2}]}]},
                {"name": "Closed"}]}]})"));
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->layers.size(), 1u);
    const AnimatorLayer& layer = controller->layers[0];
    // "Closed" is named as the default and is the second state, so the index is 1 and not the 0 a
    // missing name would give.
    EXPECT_EQ(layer.defaultStateIndex, 1);
    const AnimatorState& open = layer.states[0];
    EXPECT_FLOAT_EQ(open.speed, 2);
    // The event asks for time 9 in a clip of 0.5 seconds and ends up on the clip's end, where
    // playback can still reach it.
    EXPECT_FLOAT_EQ(open.clip.events[0].time, 0.5f);  // clamped into the clip
    EXPECT_EQ(open.clip.events[0].argument, "lid");
    EXPECT_EQ(open.clip.curves[0].kind, AnimatedProperty::LocalScaleY);
    EXPECT_EQ(open.transitions[0].toIndex, 1);
    // "Level" is the second of the four parameters, hence index 1.
    EXPECT_EQ(open.transitions[0].conditions[0].parameterIndex, 1);
    EXPECT_FALSE(layer.states[1].clip.HasClip());

    // The parameters start at their defaults.
    Engine engine;
    auto& animator = engine.CreateObject("a").AddComponent<Animator>();
    animator.SetController(*controller);
    EXPECT_TRUE(animator.GetBool("Open"));
    EXPECT_EQ(animator.GetInt("Level"), 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("Blend"), 0.5f);
    EXPECT_EQ(animator.Parameters().size(), 4u);
}

// Each text is valid JSON, so a refusal comes from AnimatorController and not from the parser. The
// rows range from wrong types and misspelt fields to references that lead nowhere and conditions
// that do not suit their parameter, such as "greater" on a bool.
TEST(AnimatorController, RejectsMalformedContentWithItsPath) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"([])", "expected an object"},
        {R"({"layers": [{"states": [{"speed": 1}]}]})", "a state has no name"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
        {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "default state \"B\""},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B"}]}]}]})", "no such state"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": -1}}]}]})", "clip length"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"events": [{"time": 0}]}}]}]})", "no function name"},
        {R"({"parameters": [{"name": "p", "type": "colour"}]})", "unknown name \"colour\""},
        {R"({"parameters": [{"name": "p", "type": "int", "defaultInt": 1.5}]})", "not a fraction"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A",
             "conditions": [{"parameter": "q", "mode": "if"}]}]}]}]})", "unknown parameter \"q\""},
        {R"({"parameters": [{"name": "p", "type": "bool"}], "layers": [{"states": [{"name": "A",
             "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "greater"}]}]}]}]})",
         "does not fit bool"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "localScale.x"}]}}]}]})",
         "has no keys"},
        {R"({"layers": [{"states": [{"name": "A", "speed": "fast"}]}]})", "layers[0].states[0].speed"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"lenght": 1}}]}]})", "unknown field"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "colour.a",
             "curve": {"keys": [{"time": 0}]}}]}}]}]})", "numeric \"time\" and \"value\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(c.json), &error)) << c.json;
        // Just a part of the message is compared, so its wording can change around the piece that
        // tells an author what is wrong.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
    }
}

// A content root of its own in a temporary folder, with the animation types
// registered.
class AnimatorContentTest : public ::testing::Test {
protected:
    // Root and registry are set on Resources itself and so are shared by the whole process; the
    // destructor has to undo both. The registry is handed over as a pointer, after its types are
    // registered.
    AnimatorContentTest() {
        Resources::SetRoot(m_root);
        m_registry.RegisterComponent<Animator>("Animator");
        m_registry.RegisterAsset<AnimatorController>("AnimatorController");
        Resources::SetRegistry(&m_registry);
    }
    ~AnimatorContentTest() override {
        // This body runs before the members are destroyed, so the cache is emptied and the pointer
        // to m_registry dropped while the registry still exists.
        Resources::ClearCache();
        Resources::SetRegistry(nullptr);
        Resources::SetRoot({});
    }
    // Takes the path in the form LoadAsset uses, without root or extension. The stream is a
    // temporary that closes at the end of its statement, so the file is complete before anything
    // loads it.
    void WriteResource(const std::string& path, const std::string& text) {
        const auto file = m_root / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    test_support::TempFolder m_folder;
    // Refers into m_folder, which must therefore be declared first.
    const std::filesystem::path& m_root = m_folder.Path();
    TypeRegistry m_registry;
    Engine engine;
};

TEST_F(AnimatorContentTest, AnimatorLoadsItsControllerAssetWhenCreated) {
    WriteResource("Animations/Door", R"({"type": "AnimatorController", "fields": {
        "layers": [{"states": [{"name": "Open", "clip": {"length": 0.5,
            "events": [{"time": 0.5, "function": "Opened"}],
            "curves": [{"property": "localScale.y", "curve": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]}}]}]}})");
    SceneObject& door = engine.CreateObject("door");
    // Adding a component to an inactive object puts off its creation, which leaves time to fill in
    // its fields first. The controller path has to be known when creation loads the asset.
    door.SetActive(false);
    auto& animator = door.AddComponent<Animator>();
    auto& log = door.AddComponent<EventLog>();
    std::vector<std::string> errors;
    const nlohmann::json fields = {{"m_controller", "Animations/Door"}, {"m_speed", 2}, {"m_updateMode", "UnscaledTime"}};
    // The reader collects problems in errors instead of stopping at the first, and Finish tells
    // whether the fields were read cleanly.
    Fields reader = Fields::Reader(fields, errors);
    animator.Reflect(reader);
    ASSERT_TRUE(reader.Finish()) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(animator.GetUpdateMode(), Animator::UpdateMode::UnscaledTime);
    EXPECT_EQ(animator.Controller(), nullptr);  // not before it is created

    // Activating the object creates the animator, and that is when the path read earlier is turned
    // into a loaded controller.
    door.SetActive(true);
    ASSERT_NE(animator.Controller(), nullptr);
    EXPECT_EQ(animator.Controller()->ResourcePath(), "Animations/Door");
    animator.Update(0.125f);  // at speed 2: a quarter second, half the clip
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalisedTime, 0.5f);
    EXPECT_NEAR(door.GetTransform().LocalScale().y, 0.5f, 1e-5f);
    // Brings the clip to 2 * 0.25 = 0.5 seconds, its full length, where the event sits.
    animator.Update(0.125f);
    EXPECT_EQ(log.own, (std::vector<std::string>{"Opened"}));

    // The fields write back as they were read.
    nlohmann::json written;
    // The writer goes through the same Reflect as the reader. The controller must come out as its
    // resource path and the update mode as its name for the two JSON values to match.
    Fields writer = Fields::Writer(written, errors);
    animator.Reflect(writer);
    EXPECT_EQ(written, fields);
}

// The file is well formed and its type is registered, but its default state is missing. Loading
// must give null instead of a partly usable controller, with an error that names both the file and
// the state.
TEST_F(AnimatorContentTest, AControllerThatDoesNotHoldTogetherFailsToLoad) {
    WriteResource("Animations/Broken", R"({"type": "AnimatorController", "fields": {
        "layers": [{"defaultState": "Gone", "states": [{"name": "Here"}]}]}})");
    LogCapture quiet;
    std::string error;
    EXPECT_EQ(Resources::LoadAsset<AnimatorController>("Animations/Broken", &error), nullptr);
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("default state \"Gone\""), std::string::npos) << error;
}

}  // namespace
