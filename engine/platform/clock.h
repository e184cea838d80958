#pragma once
// Clock: the wall clock of the whole system, in milliseconds since
// 1970-01-01 00:00:00 UTC. Tests pin it (SetForTesting) and move it
// (AdvanceForTesting) so time-based logic runs without waiting. Frame time
// is not here; see engine/core/time.h.

#include <cstdint>

namespace engine {

class Clock {
public:
    // Whole milliseconds since the epoch (fraction cut off), or the pinned
    // value while a test has pinned the clock. Safe from any thread.
    static int64_t NowMs();

    // Pins the clock at `ms` until ResetToSystem.
    static void SetForTesting(int64_t ms);
    // Moves the pinned clock by `ms` (may be negative). An unpinned clock is
    // first pinned at the current system time, so the step is exact.
    static void AdvanceForTesting(int64_t ms);
    static void ResetToSystem();
    static bool IsPinned();
};

} // namespace engine
