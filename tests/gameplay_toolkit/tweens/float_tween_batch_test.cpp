// Float tweens step together in the scheduler's batch, yet each frame they
// still take their turns in start order among the other routines, a tween
// ended by another's callback takes no further step, an exception out of a
// callback ends only its own tween, and a tween started from a callback
// steps from the next frame on.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

using BRGameplay::RoutineUtils;

namespace {

class Owner : public engine::Component {};

engine::Routine Ticks(std::vector<std::string>* log) {
    for (;;) {
        log->push_back("p");
        co_await engine::NextFrame{};
    }
}

TEST(FloatTweenBatch, TweensTakeTheirTurnsInStartOrderAmongOtherRoutines) {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(0.25)};
    Owner& a = engine.CreateObject("a").AddComponent<Owner>();
    Owner& b = engine.CreateObject("b").AddComponent<Owner>();
    engine.Step();
    std::vector<std::string> log;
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
                                               third.Stop();
                                           },
                                           done("t2")));
    // t2's first step stops nothing yet: t3 starts after it.
    third = a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f, note("t3"), done("t3")));
    engine::RoutineHandle fourth = a.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f,
                                                                          [&](float v) {
                                                                              if (++fourthCalls == 2) throw std::runtime_error("t4 boom");
                                                                              note("t4")(v);
                                                                          },
                                                                          done("t4")));
    b.StartRoutine(RoutineUtils::LerpFloat(0, 1, 0.5f, note("t5"), done("t5")));
    EXPECT_EQ(log, (std::vector<std::string>{"t1=0.5", "p", "t2=0.5", "t3=0.5", "t4=0.5", "t5=0.5"}));
    b.SetEnabled(false);

    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 4; ++f) {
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

}  // namespace
