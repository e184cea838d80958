#include "engine/platform/clock.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace engine {

namespace {

// One word holds both "pinned" and the pinned value, so a reader never sees
// one without the other. The lowest int64 marks the unpinned clock; a test
// cannot pin exactly that instant, which is 292 million years before the
// epoch.
constexpr int64_t UNPINNED = std::numeric_limits<int64_t>::min();

std::atomic<int64_t> s_pinnedMs{UNPINNED};

int64_t SystemNowMs() {
    using namespace std::chrono;
    return floor<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Pinnable(int64_t ms) { return ms == UNPINNED ? UNPINNED + 1 : ms; }

} // namespace

int64_t Clock::NowMs() {
    const int64_t pinned = s_pinnedMs.load(std::memory_order_acquire);
    return pinned == UNPINNED ? SystemNowMs() : pinned;
}

void Clock::SetForTesting(int64_t ms) { s_pinnedMs.store(Pinnable(ms), std::memory_order_release); }

void Clock::AdvanceForTesting(int64_t ms) {
    int64_t expected = s_pinnedMs.load(std::memory_order_acquire);
    int64_t next = 0;
    do {
        next = Pinnable((expected == UNPINNED ? SystemNowMs() : expected) + ms);
    } while (!s_pinnedMs.compare_exchange_weak(expected, next, std::memory_order_acq_rel));
}

void Clock::ResetToSystem() { s_pinnedMs.store(UNPINNED, std::memory_order_release); }

bool Clock::IsPinned() { return s_pinnedMs.load(std::memory_order_acquire) != UNPINNED; }

} // namespace engine
