#pragma once
// Where frame deltas come from: a simulated clock for headless runs and
// tests (a fixed frame time, deterministic), or the real monotonic clock.

#include <chrono>

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the previous frame.
    virtual double NextDelta() = 0;
};

class SimulatedFrameClock final : public FrameClock {
public:
    explicit SimulatedFrameClock(double frameSeconds = 1.0 / 60.0) : m_frame(frameSeconds) {}
    double NextDelta() override { return m_frame; }
    void SetFrameSeconds(double seconds) { m_frame = seconds; }
    double FrameSeconds() const { return m_frame; }

private:
    double m_frame;
};

class RealFrameClock final : public FrameClock {
public:
    double NextDelta() override {
        auto now = std::chrono::steady_clock::now();
        double d = m_started ? std::chrono::duration<double>(now - m_last).count() : 0.0;
        m_last = now;
        m_started = true;
        return d;
    }

private:
    std::chrono::steady_clock::time_point m_last;
    bool m_started = false;
};

}  // namespace engine
