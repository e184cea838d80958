// Tweens step together in the scheduler's batches (one per value type), yet
// each frame they still take their turns in start order among the other
// routines and each other, a tween ended by another's callback takes no
// further step, an exception out of a callback ends only its own tween, a
// tween started from a callback steps from the next frame on, and a
// transform whose object is destroyed at once by an earlier callback of the
// same frame is not touched.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

using BRGameplay::RoutineUtils;
using engine::Colour;
using engine::Vector3;

namespace {

// Something to start routines on. Disabling it or destroying its object ends the routines it runs,
// which the tests use to stop a tween from outside.
class Owner : public engine::Component {};

// An endless routine that is not a tween and marks its turn with "p" on each frame. It logs before
// its first wait, so one "p" appears while it is being started. Its place in the log shows whether
// batched tweens keep to the start order around it.
engine::Routine Ticks(std::vector<std::string>* log) {
    for (;;) {
        log->push_back("p");
        co_await engine::NextFrame{};
    }
}

// The tweens last 0.5 at 0.25 a frame, so an undisturbed one logs 0.5 when started, 1 in the first
// frame, a clamped 1 in the second, and done in the third. Each disturbance is set to fall in the
// first frame after the start.
TEST(FloatTweenBatch, TweensTakeTheirTurnsInStartOrderAmongOtherRoutines) {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(0.25)};
    Owner& a = engine.CreateObject("a").AddComponent<Owner>();
    Owner& b = engine.CreateObject("b").AddComponent<Owner>();
    engine.Step();
    std::vector<std::string> log;
    // Has to exist before the frames run, as the exception thrown by t4 is looked up in it at the
    // end.
    engine::LogCapture errors;
    auto note = [&log](const char* name) {
        return [&log, name](float v) {
            char text[32];
            std::snprintf(text, sizeof text, "%s=%g", name, v);
            log.push_back(text);
        };
    };
    auto done = [&log](const char* name) { return [&log, name] { log.push_back(std::string(name) + " done"); }; };
    engine::RoutineHandle third;
    bool startedSixth = false;
    int fourthCalls = 0;

    a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f,
                                           [&](float v) {
                                               note("t1")(v);
                                               // The callback sees 1 twice, in the first and the
                                               // second frame, so without the flag a second t6
                                               // would be started. StartRoutine runs t6's first
                                               // step at once, which puts t6=0.5 directly behind
                                               // t1=1; from the next frame on t6 comes after t2.
                                               if (v == 1.0f && !startedSixth) {
                                                   startedSixth = true;
                                                   a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f, note("t6"), done("t6")));
                                               }
                                           },
                                           done("t1")));
    a.StartRoutine(Ticks(&log));
    a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f,
                                           [&](float v) {
                                               note("t2")(v);
                                               // In the first frame this runs before t3's turn, so
                                               // t3 gets neither its second value nor its done
                                               // call. Later calls reach a handle that has already
                                               // been stopped.
                                               third.Stop();
                                           },
                                           done("t2")));
    // t2's first step stops nothing yet: t3 starts after it.
    third = a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f, note("t3"), done("t3")));
    engine::RoutineHandle fourth = a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f,
                                                                          [&](float v) {
                                                                              // The first call is made while the tween starts, the
                                                                              // second in the first frame. Throwing ahead of the
                                                                              // note keeps t4=1 out of the log.
                                                                              if (++fourthCalls == 2) throw std::runtime_error("t4 boom");
                                                                              note("t4")(v);
                                                                          },
                                                                          done("t4")));
    b.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f, note("t5"), done("t5")));
    EXPECT_EQ(log, (std::vector<std::string>{"t1=0.5", "p", "t2=0.5", "t3=0.5", "t4=0.5", "t5=0.5"}));
    // Comes after t5's first step, so t5=0.5 is logged and nothing of t5 after it.
    b.SetEnabled(false);

    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 4; ++f) {
        // Empties the log so that each entry of frames holds what one single frame did.
        log.clear();
        engine.Step();
        frames.push_back(log);
    }
    EXPECT_EQ(frames, (std::vector<std::vector<std::string>>{
                          {"t1=1", "t6=0.5", "p", "t2=1"},  // t3 stopped by t2; t4 threw; t5's owner is off
                          {"t1=1", "p", "t2=1", "t6=1"},
                          {"t1 done", "p", "t2 done", "t6=1"},
                          {"p", "t6 done"},
                      }));
    EXPECT_FALSE(third.IsRunning());
    EXPECT_FALSE(fourth.IsRunning());
    EXPECT_TRUE(errors.Contains(engine::LogLevel::Error, "t4 boom"));
}

// %g drops trailing zeros, so a whole value prints as "m=4" and a half as "f=0.5".
std::string Entry(const char* name, float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%s=%g", name, v);
    return text;
}

// Tweens over floats, colours, vectors and rotations are started in turn, with a plain routine
// among them. If each kind were stepped as a block, the log would group them by kind instead of
// following the start order.
TEST(TweenBatch, TweensOfEveryKindTakeTheirTurnsInStartOrder) {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(0.25)};
    Owner& a = engine.CreateObject("a").AddComponent<Owner>();
    engine::Transform& moved = engine.CreateObject("moved").GetTransform();
    engine::Transform& scaled = engine.CreateObject("scaled").GetTransform();
    engine::Transform& turned = engine.CreateObject("turned").GetTransform();
    engine::Transform& late = engine.CreateObject("late").GetTransform();
    engine.Step();
    std::vector<std::string> log;
    auto done = [&log](const char* name) { return [&log, name] { log.push_back(std::string(name) + " done"); }; };
    auto x = [&log](const char* name) { return [&log, name](Vector3 v) { log.push_back(Entry(name, v.x)); }; };

    a.StartRoutine(RoutineUtils::MoveTo(moved, {0, 0, 0}, {4, 0, 0}, 0.5f, BRGameplay::BREase::LINEAR, x("m"), done("m")));
    a.StartRoutine(Ticks(&log));
    bool startedLate = false;
    a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f,
                                           [&](float v) {
                                               log.push_back(Entry("f", v));
                                               // Started in the middle of the first frame, the late
                                               // tween logs l=4 at once, between f and c. In the
                                               // next frame it has moved behind v, the last of
                                               // those started earlier, and it finishes one frame
                                               // after the others.
                                               if (v == 1.0f && !startedLate) {
                                                   startedLate = true;
                                                   a.StartRoutine(RoutineUtils::MoveToLocal(late, {0, 0, 0}, {8, 0, 0}, 0.5f,
                                                                                            BRGameplay::BREase::LINEAR, x("l"), done("l")));
                                               }
                                           },
                                           done("f")));
    a.StartRoutine(RoutineUtils::LerpColour(Colour{0, 0, 0, 1}, Colour{1, 1, 1, 1}, 0.5f,
                                            [&log](Colour c) { log.push_back(Entry("c", c.r)); }, BRGameplay::BREase::LINEAR,
                                            done("c")));
    a.StartRoutine(RoutineUtils::ScaleTo(scaled, {0, 0, 0}, {2, 2, 2}, 0.5f, BRGameplay::BREase::LINEAR, x("s"), done("s")));
    // Logs just its turn, not the angle. A rotation finishes on the frame after its elapsed time
    // reaches the duration, so "r done" comes in the second frame while the other kinds repeat
    // their end value there and finish in the third.
    a.StartRoutine(RoutineUtils::RotateTo(turned, {0, 90, 0}, 0.5f, BRGameplay::BREase::LINEAR,
                                          [&log](Vector3) { log.push_back("r"); }, done("r")));
    a.StartRoutine(RoutineUtils::LerpVector({0, 0, 0}, {1, 0, 0}, 0.5f, x("v"), BRGameplay::BREase::LINEAR, done("v")));
    EXPECT_EQ(log, (std::vector<std::string>{"m=2", "p", "f=0.5", "c=0.5", "s=1", "r", "v=0.5"}));

    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 4; ++f) {
        log.clear();
        engine.Step();
        frames.push_back(log);
    }
    EXPECT_EQ(frames, (std::vector<std::vector<std::string>>{
                          {"m=4", "p", "f=1", "l=4", "c=1", "s=2", "r", "v=1"},
                          {"m=4", "p", "f=1", "c=1", "s=2", "r done", "v=1", "l=8"},
                          {"m done", "p", "f done", "c done", "s done", "v done", "l=8"},
                          {"p", "l done"},
                      }));
    // Compared without tolerance, since a finished tween must leave its target exactly on the end
    // value.
    EXPECT_EQ(moved.Position().x, 4.0f);
    EXPECT_EQ(scaled.LocalScale().x, 2.0f);
    EXPECT_EQ(late.LocalPosition().x, 8.0f);
}

// Three MoveTo tweens, A and C on one runner, B on another, each over its
// own object. A's callback acts in its second step, in the middle of the
// batch's turn.
struct Movers {
    // Declared first because the references below are initialised from objects it creates. The
    // runners sit on objects of their own, so destroying a runner leaves the moved object in
    // place, and the other way round.
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(0.25)};
    Owner& runnerA = engine.CreateObject("runner a").AddComponent<Owner>();
    Owner& runnerB = engine.CreateObject("runner b").AddComponent<Owner>();
    engine::SceneObject& a = engine.CreateObject("a");
    engine::SceneObject& b = engine.CreateObject("b");
    engine::SceneObject& c = engine.CreateObject("c");
};

struct DestroyCase {
    const char* name;
    // Called from inside A's callback during the first frame, after A has moved and before B and C
    // have had their turn.
    std::function<void(Movers&)> act;
    std::vector<std::string> expected;
    // A negative value means the object must be gone. Otherwise it is B's last x: 2 if B was ended
    // before its second step, 4 if it ran to the end.
    float bLeftAt;  // where B's object stays, when it is there
};

// The log lines tell the cases apart by whether "1 B=4" appears. DestroyImmediate on B or its
// runner, or disabling the runner, takes that step away, while Destroy waits for the end of the
// frame and lets it happen.
const DestroyCase DESTROY_CASES[] = {
    {"B's object destroyed at once: B ends untouched, C goes on",
     [](Movers& m) { m.engine.DestroyImmediate(m.b); },
     {"0 A=2", "0 B=2", "0 C=2", "1 A=4", "1 C=4", "2 A=4", "2 C=4", "3 A done", "3 C done"},
     -1},
    {"B's runner destroyed at once: B ends where it was",
     [](Movers& m) { m.engine.DestroyImmediate(m.runnerB.GetObject()); },
     {"0 A=2", "0 B=2", "0 C=2", "1 A=4", "1 C=4", "2 A=4", "2 C=4", "3 A done", "3 C done"},
     2},
    {"B's runner disabled: B ends where it was",
     [](Movers& m) { m.runnerB.SetEnabled(false); },
     {"0 A=2", "0 B=2", "0 C=2", "1 A=4", "1 C=4", "2 A=4", "2 C=4", "3 A done", "3 C done"},
     2},
    {"A's own object destroyed at once from its callback: A ends, the others go on",
     [](Movers& m) { m.engine.DestroyImmediate(m.a); },
     {"0 A=2", "0 B=2", "0 C=2", "1 A=4", "1 B=4", "1 C=4", "2 B=4", "2 C=4", "3 B done", "3 C done"},
     4},
    {"B's object destroyed at the end of the frame: B steps this frame, then ends",
     [](Movers& m) { m.engine.Destroy(m.b); },
     {"0 A=2", "0 B=2", "0 C=2", "1 A=4", "1 B=4", "1 C=4", "2 A=4", "2 C=4", "3 A done", "3 C done"},
     -1},
};

TEST(TweenBatch, ATransformGoneInTheMiddleOfTheTurnIsNotTouched) {
    for (const DestroyCase& c : DESTROY_CASES) {
        SCOPED_TRACE(c.name);
        Movers m;
        m.engine.Step();
        int step = 0;
        std::vector<std::string> log;
        auto note = [&](const char* name) {
            return [&, name](Vector3 v) { log.push_back(std::to_string(step) + " " + Entry(name, v.x)); };
        };
        auto done = [&](const char* name) {
            return [&, name] { log.push_back(std::to_string(step) + " " + name + " done"); };
        };
        int aCalls = 0;
        // The captured note is made from the outer one of the same name. It logs first, so A=4 is
        // on record even when the act destroys A's own object. Call 1 is the start and call 2
        // falls in step 1, so the act runs once.
        const auto actA = [&, note = note("A")](Vector3 v) {
            note(v);
            if (++aCalls == 2) c.act(m);
        };
        const Vector3 to{4, 0, 0};
        m.runnerA.StartRoutine(RoutineUtils::MoveTo(m.a.GetTransform(), {}, to, 0.5f, BRGameplay::BREase::LINEAR, actA, done("A")));
        // Started between A and C, so B's turn comes right after the act, and C shows that the
        // batch carries on past a tween that has ended. The handle is kept because B must have
        // stopped in each case, whether it finished or was cut short.
        const engine::RoutineHandle b =
            m.runnerB.StartRoutine(RoutineUtils::MoveTo(m.b.GetTransform(), {}, to, 0.5f, BRGameplay::BREase::LINEAR, note("B"), done("B")));
        m.runnerA.StartRoutine(RoutineUtils::MoveTo(m.c.GetTransform(), {}, to, 0.5f, BRGameplay::BREase::LINEAR, note("C"), done("C")));
        // The callbacks read this same variable for their stamps. An undisturbed tween is done at
        // step 3; the fourth frame shows that nothing follows.
        for (step = 1; step <= 4; ++step) m.engine.Step();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(b.IsRunning());
        // Looked up by name: B's object may be gone.
        const engine::SceneObject* left = m.engine.FindObject("b");
        // Presence is checked before position. A mismatch leaves the whole test at once, so the
        // cases after it are not run.
        ASSERT_EQ(left != nullptr, c.bLeftAt >= 0);
        if (left) EXPECT_EQ(left->GetTransform().Position().x, c.bLeftAt);
    }
}

}  // namespace
