#pragma once
// Frame time. FrameTime is one Engine's clockwork (engine.GetTime()); Time
// reads the bound engine's values statically, the way game code asks for
// them (Time::Delta() inside an update, Time::SetScale(0) to pause play).
// Its calls name no engine, so they go through Engine::Current(): the
// engine whose frame or hook is running.
//
// Inside a physics step Delta() answers the fixed step, as the engine the
// game was written for did.

#include <cstdint>

namespace engine {

class FrameTime {
public:
    float Delta() const { return m_inFixedStep ? m_fixedDelta : m_delta; }
    float UnscaledDelta() const { return m_inFixedStep ? m_fixedDelta : m_unscaledDelta; }
    float FixedDelta() const { return m_fixedDelta; }
    void SetFixedDelta(float seconds) { m_fixedDelta = seconds > 1e-5f ? seconds : 1e-5f; }
    float Scale() const { return m_scale; }
    // Negative scales are refused (treated as 0).
    void SetScale(float scale) { m_scale = scale > 0 ? scale : 0; }
    float MaximumDelta() const { return m_maximumDelta; }
    void SetMaximumDelta(float seconds) { m_maximumDelta = seconds; }

    double SinceStart() const { return m_inFixedStep ? m_fixedTime : m_time; }
    double UnscaledSinceStart() const { return m_unscaledTime; }
    double SinceSceneLoad() const { return m_time - m_sceneLoadTime; }
    double FixedTime() const { return m_fixedTime; }
    int64_t FrameCount() const { return m_frameCount; }
    uint64_t FixedStepCount() const { return m_fixedStepCount; }
    bool InFixedStep() const { return m_inFixedStep; }

    // Driven by the Engine.
    void BeginFrame(double unscaledDelta);
    void MarkSceneLoaded() { m_sceneLoadTime = m_time; }

private:
    friend class Engine;
    float m_delta = 0;
    float m_unscaledDelta = 0;
    float m_fixedDelta = 0.02f;
    float m_scale = 1;
    float m_maximumDelta = 1.0f / 3.0f;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_sceneLoadTime = 0;
    double m_fixedAccumulator = 0;
    int64_t m_frameCount = 0;
    uint64_t m_fixedStepCount = 0;
    bool m_inFixedStep = false;
};

// Static view of the running engine's FrameTime (neutral values without one).
class Time {
public:
    static float Delta();
    static float UnscaledDelta();
    static float FixedDelta();
    static float Scale();
    static void SetScale(float scale);
    static double SinceStart();
    static double UnscaledSinceStart();
    static double SinceSceneLoad();
    static int64_t FrameCount();
};

}  // namespace engine
