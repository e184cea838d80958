/*
 * Runs coroutine routines through whole engine frames and checks when each wait resumes, in what
 * order routines due together run, and what ends a routine: its own stop, its owner, an exception
 * or the loss of its engine. The coroutines push lines into the same log as the host component's
 * hooks, so most tests step the engine and then compare or search that log. The fixture has
 * already stepped once and cleared the log, so frame 1 is the first step a test makes. The two
 * EngineRuns tests build engines of their own, because they destroy them partway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "recorder.h"

using engine::Engine;
using engine::Routine;
using engine::RoutineHandle;

namespace {

// A component whose routines write into the same log as its hooks.
struct Host : test::Recorder {
    using Recorder::Recorder;
};

// Covers five wait types with one body: `kind` picks the wait, and `seconds` matters to kinds 1
// and 2 alone. A kind outside 0 to 4 would match no case and log both steps without suspending.
// `name` is taken by value so that the coroutine keeps its own copy after the caller's temporary
// is gone; `log` is a bare pointer and must outlive the routine.
Routine Waits(test::Log* log, std::string name, int kind, float seconds) {
    log->push_back(name + ":step0");
    switch (kind) {
        case 0: co_await engine::NextFrame{}; break;
        case 1: co_await engine::Seconds{seconds}; break;
        case 2: co_await engine::RealSeconds{seconds}; break;
        case 3: co_await engine::EndOfFrame{}; break;
        case 4: co_await engine::FixedStep{}; break;
    }
    log->push_back(name + ":step1");
}

struct Routines : ::testing::Test {
    test::Log log;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Host* host = nullptr;
    Routines() {
        // The expectations rest on this: one physics pass in each step, and 0.1 s lasting six
        // frames.
        engine.GetTime().SetFixedDelta(1.0f / 60.0f);
        host = &engine.CreateObject("host").AddComponent<Host>(log, "h");
        // The start-up hooks write here and the clear drops their lines, so exact comparisons
        // begin from an empty log.
        engine.Step();  // host has started
        log.clear();
    }
    // Index of the frame (1-based, after starting) in which `line` appeared, or 0.
    int FrameOf(const std::string& line, int maxFrames) {
        // The log is cleared before each step, so a line written before the call is not counted,
        // and on return the log holds the last frame stepped and nothing older. The search also
        // moves the engine on: a result of 2 has used two frames, a result of 0 all `maxFrames`.
        for (int f = 1; f <= maxFrames; ++f) {
            log.clear();
            engine.Step();
            for (auto& l : log)
                if (l == line) return f;
        }
        return 0;
    }
};

// StartRoutine runs a body up to its first wait, which puts all three step0 lines in the log
// before any step. They were started as next, eof, fixed but resume by phase: fixed after the
// physics hook, next after the update hook, eof after the late hook.
TEST_F(Routines, FirstStepRunsAtOnceAndEachWaitResumesInItsPhase) {
    host->StartRoutine(Waits(&log, "next", 0, 0));
    host->StartRoutine(Waits(&log, "eof", 3, 0));
    host->StartRoutine(Waits(&log, "fixed", 4, 0));
    EXPECT_EQ(log, (test::Log{"next:step0", "eof:step0", "fixed:step0"}));
    log.clear();
    engine.Step();
    EXPECT_EQ(log, (test::Log{"h:physics", "fixed:step1", "h:update", "next:step1", "h:late", "eof:step1"}));
}

// Routines moving between phases: "a" waits for a fixed step, then for the
// end of a frame, then a frame; "b" waits a frame at a time. Whenever both
// are due in one pass they resume in the order they were started.
Routine Wanders(test::Log* log, std::string name) {
    co_await engine::FixedStep{};
    log->push_back(name + ":fixed");
    co_await engine::EndOfFrame{};
    log->push_back(name + ":eof");
    for (int i = 0; i < 2; ++i) {
        co_await engine::NextFrame{};
        log->push_back(name + ":frame");
    }
}

// Writes nothing when started, then one line in each of the next `frames` frames.
Routine Steps(test::Log* log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
        log->push_back(name + ":frame");
    }
}

// Frame 1 shows the phases: both fixed waits, then b's frame wait, then both end-of-frame waits.
// From frame 2 all three share the next-frame pass. "b" has waited there since the start and "a"
// has only just joined, yet "a" still goes first, so the pass must be ordered by start and not by
// when a routine began its wait.
TEST_F(Routines, RoutinesDueTogetherResumeInStartOrderWhateverTheyWaitedFor) {
    host->StartRoutine(Wanders(&log, "a"));
    host->StartRoutine(Steps(&log, "b", 4));
    host->StartRoutine(Wanders(&log, "c"));
    for (int f = 0; f < 4; ++f) engine.Step();
    auto frames = log;
    // Drops the host's hook lines, which all begin with "h:", to leave just what the routines
    // wrote.
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [](const std::string& l) { return l.rfind("h:", 0) == 0; }),
                 frames.end());
    EXPECT_EQ(frames, (test::Log{"a:fixed", "c:fixed", "b:frame", "a:eof", "c:eof",  // frame 1
                                 "a:frame", "b:frame", "c:frame",                      // frame 2
                                 "a:frame", "b:frame", "c:frame",                      // frame 3
                                 "b:frame"}));                                         // frame 4
}

TEST_F(Routines, WaitsUnderTimeScale) {
    struct Case {
        const char* name;
        int kind;
        float seconds;
        float timeScale;
        int expectedFrame;  // 0: never within the window
    };
    // 1/60 s frames: 0.1 s is six frames.
    const Case cases[] = {
        {"seconds", 1, 0.1f, 1.0f, 6},
        {"seconds at half speed", 1, 0.1f, 0.5f, 12},
        {"seconds under scale 0", 1, 0.1f, 0.0f, 0},
        {"real seconds under scale 0", 2, 0.1f, 0.0f, 6},
        {"zero seconds still waits a frame", 1, 0.0f, 1.0f, 1},
    };
    // At half speed a frame adds 1/120 s of scaled time, so 0.1 s takes 12 frames. At scale 0
    // scaled time stands still, FrameOf uses up its 30 frames and answers 0, while the real-time
    // wait still ends on frame 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.GetTime().SetScale(c.timeScale);
        RoutineHandle h = host->StartRoutine(Waits(&log, "r", c.kind, c.seconds));
        EXPECT_EQ(FrameOf("r:step1", 30), c.expectedFrame);
        // The cases share the name "r", so a routine still waiting, as under scale 0, must not
        // live on into a later case where its line could be taken for that case's own.
        h.Stop();
        engine.GetTime().SetScale(1);
    }
}

// Two frame waits, so it ends in the second frame after its start.
Routine Child(test::Log* log) {
    log->push_back("child:start");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    log->push_back("child:end");
}

Routine Parent(test::Log* log) {
    log->push_back("parent:start");
    co_await Child(log);
    log->push_back("parent:after-child");
    // The log stays far below 100 lines here, so this wait holds the parent suspended until the
    // test stops it.
    co_await engine::Until{[log] { return log->size() > 100; }};
    log->push_back("parent:never");
}

// The child starts inside the parent's co_await, so its first line is there before any step. It
// ends in frame 2 and the parent goes on in that same frame; a resumption put off to the next pass
// would answer 3.
TEST_F(Routines, AwaitingAnotherRoutineContinuesWhenItEnds) {
    RoutineHandle h = host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (test::Log{"parent:start", "child:start"}));
    EXPECT_EQ(FrameOf("parent:after-child", 5), 2);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    engine.Step(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "parent:never"), 0);
}

// Its destructor leaves a line in the log, which makes the destruction of a coroutine's locals
// visible to a test.
struct Guard {
    test::Log* log;
    ~Guard() { log->push_back("guard:released"); }
};

// Has no end of its own: it must be ended from outside while suspended, and the guard's line then
// shows that its frame was destroyed. The first tick comes one frame after the start.
Routine Forever(test::Log* log) {
    Guard g{log};
    for (;;) {
        co_await engine::NextFrame{};
        log->push_back("forever:tick");
    }
}

TEST_F(Routines, OwnerDisabledOrDestroyedEndsRoutinesSilently) {
    struct Case {
        const char* name;
        void (*end)(Engine&, Host&);
        int ticksAllowed;  // a destroyed object lives, routines and all, to the end of the frame
    };
    const Case cases[] = {
        {"component disabled", [](Engine&, Host& h) { h.SetEnabled(false); }, 0},
        {"object deactivated", [](Engine&, Host& h) { h.GetObject().SetActive(false); }, 0},
        {"object destroyed", [](Engine& e, Host& h) { e.Destroy(h.GetObject()); }, 1},
        {"component destroyed", [](Engine& e, Host& h) { e.Destroy(h); }, 1},
        {"stop all", [](Engine&, Host& h) { h.StopAllRoutines(); }, 0},
    };
    // Each case gets a new object, since most of them disable or destroy it. The fixture's host
    // keeps running beside it, so the checks count particular lines and don't compare the whole
    // log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& h = engine.CreateObject(c.name).AddComponent<Host>(log, "x");
        engine.Step();
        RoutineHandle r = h.StartRoutine(Forever(&log));
        engine.Step();
        // Removes the tick from the step above, which would otherwise be counted against
        // `ticksAllowed`.
        log.clear();
        c.end(engine, h);
        // The first step lets a pending destruction take effect at the frame's end; the other two
        // would show any tick that came after it.
        engine.Step(3);
        EXPECT_FALSE(r.IsRunning());
        EXPECT_EQ(std::count(log.begin(), log.end(), "forever:tick"), c.ticksAllowed);
        EXPECT_EQ(std::count(log.begin(), log.end(), "guard:released"), 1) << "its locals are destroyed";
    }
}

TEST_F(Routines, StartingOnAnInactiveComponentDoesNothing) {
    host->SetEnabled(false);
    RoutineHandle h = host->StartRoutine(Waits(&log, "r", 0, 0));
    EXPECT_FALSE(h.IsRunning());
    // Had the body been entered at all, "r:step0" would be the last line. A refused routine
    // therefore doesn't run even up to its first wait.
    EXPECT_TRUE(log.empty() || log.back() == "h:disabled");
}

// An EveryFrame step that logs and counts down; it may throw or stop its
// own routine instead.
struct Countdown {
    test::Log* log;
    std::string name;
    int left;
    bool throws = false;
    RoutineHandle* self = nullptr;  // stopped from inside the first step
    // The state arrives as an untyped pointer, so `context` must point to a Countdown that is
    // still alive. Zero is tested before logging: with `left` at 2 the calls log step2 and step1,
    // and the third answers false without a line.
    static bool Step(void* context) {
        auto& c = *static_cast<Countdown*>(context);
        if (c.throws) throw std::runtime_error("step boom");
        if (c.left == 0) return false;
        c.log->push_back(c.name + ":step" + std::to_string(c.left--));
        if (c.self) c.self->Stop();
        return true;
    }
};

// Takes the countdown by value, so it lives in the coroutine's frame and the address given to
// EveryFrame stays valid for the whole wait.
Routine Stepped(Countdown countdown) {
    countdown.log->push_back(countdown.name + ":start");
    co_await engine::EveryFrame{&Countdown::Step, &countdown};
    countdown.log->push_back(countdown.name + ":after");
}

TEST_F(Routines, EveryFrameStepsInTheRoutinesPlaceUntilAStepAnswersFalse) {
    engine::LogCapture errors;
    RoutineHandle stopped;
    host->StartRoutine(Stepped({&log, "a", 2}));
    host->StartRoutine(Steps(&log, "b", 3));
    RoutineHandle thrown = host->StartRoutine(Stepped({&log, "c", 2, true}));
    // Passes the address of `stopped` before the handle is assigned. This works because no step
    // runs during StartRoutine: by the first step, in frame 1, the handle refers to this routine.
    stopped = host->StartRoutine(Stepped({&log, "d", 2, false, &stopped}));
    for (int f = 0; f < 4; ++f) engine.Step();
    auto steps = log;
    std::erase_if(steps, [](const std::string& l) { return l.rfind("h:", 0) == 0; });
    // "a:after" comes in the very frame in which the step answers false, and still ahead of "b".
    // The step of "d" answers true after stopping its routine, yet neither a second step nor
    // "d:after" follows.
    EXPECT_EQ(steps, (test::Log{"a:start", "c:start", "d:start",  // the first step is the routine's own
                                "a:step2", "b:frame", "d:step2",  // frame 1: c throws, d stops itself
                                "a:step1", "b:frame",             // frame 2
                                "a:after", "b:frame"}));          // frame 3: a's step answers false
    EXPECT_FALSE(thrown.IsRunning());
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_TRUE(errors.Contains(engine::LogLevel::Error, "step boom"));
}

Routine StopsItself(Host* host, test::Log* log) {
    log->push_back("a");
    host->StopAllRoutines();  // ends after this step suspends
    co_await engine::NextFrame{};
    log->push_back("b");
}

// The body is still running when it asks to be stopped, so it goes on to its first wait and ends
// there, before StartRoutine returns.
TEST_F(Routines, StoppingFromInsideEndsAtTheNextWait) {
    RoutineHandle h = host->StartRoutine(StopsItself(host, &log));
    EXPECT_FALSE(h.IsRunning());
    engine.Step(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b"), 0);
}

Routine Throws(test::Log* log) {
    log->push_back("before");
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    engine::LogCapture errors;
    RoutineHandle sibling = host->StartRoutine(Forever(&log));
    RoutineHandle h = host->StartRoutine(Throws(&log));
    // Forever writes nothing until its first tick, so the one line is from Throws; its exception
    // comes in the next frame, inside Step.
    EXPECT_EQ(log, (test::Log{"before"}));
    engine.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(errors.Contains(engine::LogLevel::Error, "boom"));
    // The engine, the owner and the owner's other routine carry on.
    EXPECT_TRUE(sibling.IsRunning());
    // Frame clears the log first, so both lines found below were written after the failure.
    const test::Log next = test::Frame(engine, log);
    EXPECT_NE(std::find(next.begin(), next.end(), "h:update"), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), "forever:tick"), next.end());
}

// An Until wait owns its predicate, and so what the predicate captures, for
// exactly as long as the wait lasts; the awaited temporary releases its
// captures once (a shared_ptr released twice is freed under the waiter).
Routine WaitsForFlag(std::shared_ptr<bool> flag, test::Log* log) {
    log->push_back("waiting");
    auto isSet = [flag] { return *flag; };
    co_await engine::Until{isSet};
    log->push_back("released");
    // Captures the parameter by reference, which adds no owner; the parameter lives in the
    // coroutine's frame and so lasts as long as this wait.
    co_await engine::Until{[&flag, log] { return log->size() > 100 && *flag; }};
}

TEST_F(Routines, UntilKeepsItsCaptureAliveForTheWaitAndReleasesItOnce) {
    auto flag = std::make_shared<bool>(false);
    RoutineHandle h = host->StartRoutine(WaitsForFlag(flag, &log));
    // Three frames pass with the flag unset, so a count that drifted with each check of the
    // predicate would show below.
    engine.Step(3);
    EXPECT_EQ(flag.use_count(), 4) << "this test, the routine's parameter, its lambda and the waiting copy";
    *flag = true;
    EXPECT_EQ(FrameOf("released", 3), 1);
    EXPECT_EQ(flag.use_count(), 3) << "the first wait's copy is gone; the second captures by reference";
    h.Stop();
    // Stopping destroys the coroutine's frame at once, and the parameter and the lambda with it,
    // which leaves this test's own pointer.
    EXPECT_EQ(flag.use_count(), 1);
}

// Leaving the block destroys the owner, which ends its routine without a step. The handle outlives
// both and then answers that nothing is running.
TEST_F(Routines, PlainObjectsOwnRoutinesThroughRoutineOwner) {
    RoutineHandle h;
    {
        engine::RoutineOwner owner(engine.Routines());
        h = owner.Start(Forever(&log));
        engine.Step();
        EXPECT_TRUE(h.IsRunning());
    }
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace

namespace {

TEST(EngineRuns, BoundEngineNeverDanglesWhateverTheTeardownOrder) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), first.get()) << "the first engine made stays bound";
    {
        Engine::Scope bound(*second);
        EXPECT_EQ(Engine::Current(), second.get());
        first.reset();  // destroyed inside a scope that would give it back
    }
    // Leaving the scope would normally bind `first` again. As it is gone, nothing may be bound,
    // and `second` doesn't take its place.
    EXPECT_EQ(Engine::Current(), nullptr);
    second->Step();
    EXPECT_EQ(Engine::Current(), nullptr) << "a frame binds its engine only while it runs";
    second.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

// The log is declared first because the routine's guard writes to it while the engine is torn
// down. Afterwards the owner still accepts a call to Start but gives back a handle that isn't
// running.
TEST(EngineRuns, RoutineOwnerMayOutliveItsEngine) {
    test::Log log;
    auto engine = std::make_unique<Engine>();
    engine::RoutineOwner owner(engine->Routines());
    RoutineHandle h = owner.Start(Forever(&log));
    engine.reset();  // ends the routine
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(owner.Start(Forever(&log)).IsRunning());
}

}  // namespace
