/*
 * Runs functions on a background thread through WorkerTask and checks what the starting thread may
 * rely on. A task is started once, by Start or by the constructor, then polled with IsDone; only
 * after that are its result and error text read. The destructor waits for the function, so locals
 * captured by reference must be declared before the task.
 */
#include "engine/platform/worker_thread.h"

#include <chrono>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Gives up after 30 seconds without reporting it, so callers assert IsDone themselves afterwards.
void WaitUntilDone(const WorkerTask& task) {
    // Polled the way the main thread polls once per frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(WorkerTask, ResultIsVisibleOnceDoneAndNotBefore) {
    // A gate for the worker: until release is set it cannot finish, so the check that the task is
    // not done yet cannot lose a race.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> result;  // written by the worker, read here after IsDone
    WorkerTask task;
    EXPECT_FALSE(task.IsStarted());
    ASSERT_TRUE(task.Start([&result, released] {
        released.wait();
        for (int i = 0; i < 1000; ++i) {
            result.push_back(i);
        }
    }));
    EXPECT_TRUE(task.IsStarted());
    EXPECT_FALSE(task.IsDone());
    EXPECT_FALSE(task.Error());
    release.set_value();
    WaitUntilDone(task);
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Failed());
    EXPECT_FALSE(task.Error());
    ASSERT_EQ(result.size(), 1000u);
    EXPECT_EQ(result.back(), 999);
    // One-shot.
    EXPECT_FALSE(task.Start([] {}));
}

TEST(WorkerTask, ThrowingTaskFinishesWithItsErrorText) {
    struct Case {
        const char* name;
        std::function<void()> function;
        const char* error;
    };
    // An exception passes on its what() text; any other thrown value has none and gets a fixed
    // text.
    const Case cases[] = {
        {"std exception", [] { throw std::runtime_error("reply was not JSON"); }, "reply was not JSON"},
        {"other thrown value", [] { throw 42; }, "unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerTask task(c.function);
        WaitUntilDone(task);
        ASSERT_TRUE(task.IsDone());
        EXPECT_TRUE(task.Failed());
        ASSERT_TRUE(task.Error());
        EXPECT_EQ(*task.Error(), c.error);
    }
}

TEST(WorkerTask, DestructorWaitsForTheFunction) {
    std::atomic<bool> finished{false};
    {
        // The sleep makes it likely that the destructor starts while the function is still
        // running.
        WorkerTask task([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished.store(true);
        });
    }
    EXPECT_TRUE(finished.load());
    WorkerTask never;
    never.Join();  // nothing started: must not block or crash
    EXPECT_FALSE(never.IsDone());
}

} // namespace
} // namespace engine
