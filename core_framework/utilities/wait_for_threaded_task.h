#pragma once
// WaitForThreadedTask: runs one function once on a worker thread, for work
// the main thread must not wait on (decoding a large backend reply), and
// lets a frame-stepped routine wait for it:
//
//   WaitForThreadedTask decode([state] { state->result = Parse(state->text); });
//   co_await decode.Wait();
//   if (decode.Failed()) ...
//
// The flag is cleared however the task ends, also when it throws (Failed
// and Error then say so) or its thread cannot be started, so a waiter never
// waits for ever. Once IsRunning() answers false everything the task wrote
// is visible to the waiter. The destructor waits for the task to end.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routines/routine.h"

namespace engine {
class WorkerTask;
}

namespace BRCore {

// Requested priority of the worker; the worker runs at the platform's
// default priority whatever is asked.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

class WaitForThreadedTask {
public:
    explicit WaitForThreadedTask(std::function<void()> task, ThreadPriority priority = ThreadPriority::Normal);
    ~WaitForThreadedTask();
    WaitForThreadedTask(const WaitForThreadedTask&) = delete;
    WaitForThreadedTask& operator=(const WaitForThreadedTask&) = delete;

    // True from construction until the task has returned or failed.
    bool IsRunning() const;
    // Only meaningful once IsRunning() is false.
    bool Failed() const;
    std::optional<std::string> Error() const;
    ThreadPriority RequestedPriority() const { return m_priority; }

    // A wait for a routine: resumes in the first frame that finds the task
    // ended. The wait shares the task's state, so it stays valid even if
    // this object goes first.
    engine::Until Wait() const;

private:
    std::shared_ptr<engine::WorkerTask> m_worker;
    ThreadPriority m_priority;
};

}  // namespace BRCore
