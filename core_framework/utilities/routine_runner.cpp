#include "core_framework/utilities/routine_runner.h"

namespace BRCore {

engine::RoutineHandle RoutineRunner::Run(engine::Routine routine) {
    RoutineRunner* runner = Instance();
    if (!runner) return {};
    return runner->StartRoutine(std::move(routine));
}

void RoutineRunner::Stop(engine::RoutineHandle& handle) {
    // A handle stops its routine whichever runner started it.
    handle.Stop();
}

}  // namespace BRCore
