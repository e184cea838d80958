/*
 * Checks that a coroutine can wait for work on another thread without blocking the engine's
 * frames. A test holds the task with an atomic flag, sees that the routine stays suspended, then
 * releases it and steps until the routine resumes. The same path is run with a task that throws,
 * and the last test polls a task and its wait without an engine.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core_framework/utilities/wait_for_threaded_task.h"
#include "engine/core/engine.h"

using BRCore::WaitForThreadedTask;

namespace {

struct Shared {
    // Atomic because the test sets it while the worker spins on it. The plain fields rely on the
    // wait for their order, or stay on the thread that steps the engine.
    std::atomic<bool> release{false};
    int result = 0;  // written by the task, read after the wait
    bool resumed = false;
    bool sawFailure = false;
    std::string error;
};

struct Host : engine::Component {};

engine::Routine WaitFor(std::shared_ptr<Shared> shared, bool throws) {
    // The lambda holds its own shared pointer, so the state lives as long as the worker needs it.
    WaitForThreadedTask task([shared, throws] {
        while (!shared->release.load()) std::this_thread::yield();
        // Written before the throw, so 42 is expected in both runs.
        shared->result = 42;
        if (throws) throw std::runtime_error("reply was garbage");
    });
    co_await task.Wait();
    shared->resumed = true;
    shared->sawFailure = task.Failed();
    shared->error = task.Error().value_or("");
}

// Steps frames until the routine resumed; bounded so a hang fails the test.
bool StepUntilResumed(engine::Engine& engine, const Shared& shared) {
    // Gives up after at least two seconds of sleeping: 20,000 turns of 100 microseconds.
    for (int i = 0; i < 20000 && !shared.resumed; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return shared.resumed;
}

}  // namespace

TEST(WaitForThreadedTask, RoutineResumesOnlyOnceTheTaskEndedAndSeesItsWrites) {
    for (bool throws : {false, true}) {
        engine::Engine engine;
        Host& host = engine.CreateObject("host").AddComponent<Host>();
        auto shared = std::make_shared<Shared>();
        host.StartRoutine(WaitFor(shared, throws));
        // Without these frames, a wait that ended too early could go unnoticed.
        engine.Step(5);
        EXPECT_FALSE(shared->resumed) << "the task is still held";
        shared->release = true;
        ASSERT_TRUE(StepUntilResumed(engine, *shared)) << "throws=" << throws;
        EXPECT_EQ(shared->result, 42);
        EXPECT_EQ(shared->sawFailure, throws);
        EXPECT_EQ(shared->error, throws ? "reply was garbage" : "");
    }
}

TEST(WaitForThreadedTask, FlagClearsWhenTheTaskThrows) {
    // Throws an int, which a handler for std::exception alone would miss. An exception that
    // escapes a thread ends the whole process.
    WaitForThreadedTask task([] { throw 7; }, BRCore::ThreadPriority::Highest);
    for (int i = 0; i < 100000 && task.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
    EXPECT_FALSE(task.IsRunning());
    EXPECT_TRUE(task.Failed());
    EXPECT_TRUE(task.Error().has_value());
    EXPECT_EQ(task.RequestedPriority(), BRCore::ThreadPriority::Highest);

    // The wait shares the task's state: it stays answerable after the task object is gone.
    engine::Until wait = [] {
        // Destroyed on return from the lambda, which leaves the wait to be asked on its own.
        WaitForThreadedTask shortLived([] {});
        return shortLived.Wait();
    }();
    bool ended = false;
    // Stores the answer in the condition itself, so after the loop ended tells a finished task
    // from a timeout.
    for (int i = 0; i < 100000 && !(ended = wait.predicate()); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    EXPECT_TRUE(ended);
}
