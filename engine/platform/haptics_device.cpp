/*
 * Records haptic requests in order, accepting each, and reads the memory size once, at
 * construction.
 */
#include "engine/platform/haptics_device.h"

#include <fstream>
#include <string>

namespace engine {

namespace {

// Skips the unit after each number: 16384000 kB gives 16000. Without a MemTotal entry the answer
// is 0.
int64_t ReadMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kilobytes = 0;
    while (in >> key >> kilobytes) {
        if (key == "MemTotal:") return kilobytes / 1024;
        in.ignore(256, '\n');
    }
    return 0;
}

}  // namespace

HapticsDevice::HapticsDevice(Engine&) : m_memoryMB(ReadMemoryMB()) {}

bool HapticsDevice::PerformHapticFeedback(int32_t constant) {
    m_performed.push_back(constant);
    return true;
}

}  // namespace engine
