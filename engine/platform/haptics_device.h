#pragma once
// HapticsDevice: the phone's side of haptic feedback, as this desktop build
// has it. It stands in for the player view's haptic-feedback call: every
// request is recorded (with the feedback constant) and answered as the
// phone would, and it reports the device's memory the way the phone's
// system info does (from /proc/meminfo here; tests set it).
// One per engine (a Subsystem with no frame work).

#include <cstdint>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class HapticsDevice final : public Subsystem {
public:
    // The key-press feedback constant of the phone's platform.
    static constexpr int32_t VIRTUAL_KEY = 1;

    explicit HapticsDevice(Engine&);

    // Whole megabytes of system memory.
    int64_t SystemMemoryMB() const { return m_memoryMB; }
    void SetSystemMemoryMBForTesting(int64_t megabytes) { m_memoryMB = megabytes; }

    // Asks for feedback of `constant`; the answer is whether the view took it.
    bool PerformHapticFeedback(int32_t constant);
    // Every constant asked for, in order.
    const std::vector<int32_t>& Performed() const { return m_performed; }
    void ClearPerformed() { m_performed.clear(); }

private:
    int64_t m_memoryMB = 0;
    std::vector<int32_t> m_performed;
};

}  // namespace engine
