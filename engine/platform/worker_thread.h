#pragma once
// WorkerTask: runs one function once on its own thread, for work the main
// thread must not wait on (decoding a large reply). The main thread polls
// IsDone() once per frame; everything the function wrote is visible once
// IsDone() has answered true.
//
// The task always finishes: an exception thrown by the function is caught
// on the worker and kept as an error text, and a thread that cannot be
// started counts as a finished task with an error. The destructor joins.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class WorkerTask {
public:
    WorkerTask() = default;
    explicit WorkerTask(std::function<void()> function) { Start(std::move(function)); }
    ~WorkerTask() { Join(); }

    // The thread refers to this object, so it stays where it was made.
    WorkerTask(const WorkerTask&) = delete;
    WorkerTask& operator=(const WorkerTask&) = delete;

    // Starts the function on a new thread. One-shot: answers false (and does
    // nothing) when the task was already started. A task that was taken but
    // whose thread could not be made answers true and is done at once, with
    // Failed() set and the reason in Error(), so a waiter polls it like any
    // other task.
    bool Start(std::function<void()> function);

    bool IsStarted() const { return m_started; }
    // Acquire load; set with release order once the function has returned or
    // thrown.
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }

    // Blocks until the function has finished; nothing happens for a task
    // that was never started. Called from the owning thread only.
    void Join();

    // Only meaningful once IsDone(): true when the function threw or the
    // thread could not be started.
    bool Failed() const { return IsDone() && m_failed; }
    // The failure's text once IsDone() and Failed(); nullopt otherwise.
    std::optional<std::string> Error() const;

private:
    void Run();

    std::function<void()> m_function;
    std::thread m_thread;
    bool m_started = false;
    bool m_failed = false;
    std::string m_error;
    std::atomic<bool> m_done{false};
};

} // namespace engine
