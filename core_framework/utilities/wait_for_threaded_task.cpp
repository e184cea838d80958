#include "core_framework/utilities/wait_for_threaded_task.h"

#include "engine/platform/worker_thread.h"

namespace BRCore {

WaitForThreadedTask::WaitForThreadedTask(std::function<void()> task, ThreadPriority priority)
    : m_worker(std::make_shared<engine::WorkerTask>()), m_priority(priority) {
    // The worker task catches whatever the function throws and marks itself
    // done in every case (also when no thread could be started), so the
    // flag below always clears.
    m_worker->Start(std::move(task));
}

WaitForThreadedTask::~WaitForThreadedTask() = default;

bool WaitForThreadedTask::IsRunning() const { return !m_worker->IsDone(); }

bool WaitForThreadedTask::Failed() const { return m_worker->Failed(); }

std::optional<std::string> WaitForThreadedTask::Error() const { return m_worker->Error(); }

engine::Until WaitForThreadedTask::Wait() const {
    return engine::Until{[worker = m_worker] { return worker->IsDone(); }};
}

}  // namespace BRCore
