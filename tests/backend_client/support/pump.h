#pragma once
// Steps an engine until a condition holds, giving the loopback peer's
// threads time between frames. The wall-clock bound only keeps a broken
// test from hanging; nothing is asserted about how long it took.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"

namespace backend_test {

inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, int maxSeconds = 20) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace backend_test
