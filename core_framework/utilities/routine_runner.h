#pragma once
// RoutineRunner: the shared component that plain objects (the web-image
// loader, the tween factories) start frame-stepped routines on. It lives
// across scene loads, so its routines end only when they finish or are
// stopped.

#include "core_framework/utilities/scene_singleton.h"
#include "engine/routines/routine.h"

namespace BRCore {

class RoutineRunner : public SceneSingleton<RoutineRunner> {
public:
    void Init() override {}

    // Starts `routine` on the shared runner; its first step runs at once.
    // An empty handle when there is no runner (the application is quitting).
    static engine::RoutineHandle Run(engine::Routine routine);
    static void Stop(engine::RoutineHandle& handle);
};

}  // namespace BRCore
