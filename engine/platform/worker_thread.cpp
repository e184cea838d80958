#include "engine/platform/worker_thread.h"

#include <exception>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {

bool WorkerTask::Start(std::function<void()> function) {
    if (m_started) {
        return false;
    }
    m_started = true;
    m_function = std::move(function);
    try {
        m_thread = std::thread(&WorkerTask::Run, this);
    } catch (const std::system_error& error) {
        // A waiter must never wait for a thread that does not exist.
        m_failed = true;
        m_error = std::string("worker thread could not be started: ") + error.what();
        Log::Error(m_error);
        m_done.store(true, std::memory_order_release);
    }
    return true;
}

void WorkerTask::Run() {
    try {
        if (m_function) {
            m_function();
        }
    } catch (const std::exception& error) {
        m_failed = true;
        m_error = error.what();
    } catch (...) {
        m_failed = true;
        m_error = "unknown exception";
    }
    // Drop captured state on the worker, before the release below, so the
    // owner never races the function's destructor.
    m_function = nullptr;
    m_done.store(true, std::memory_order_release);
}

void WorkerTask::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<std::string> WorkerTask::Error() const {
    if (!IsDone() || !m_failed) {
        return std::nullopt;
    }
    return m_error;
}

} // namespace engine
