#pragma once
// CaptureDriver: plays a capture scene headless as a finger would, and says
// what happened, one line per moment ("capture: hold at frame 212").
//
// Once a CPIAnimationPlayer is live in the loaded scenes and a finger at the
// middle of the screen would land on its touch surface (the loading screen
// has gone; a consent pop-up shown on a first boot is answered first, box
// ticked, agreed and closed, as a person would), it runs its script
// through finger 0 of the engine's PointerInput, held at the middle of the
// screen (where the scene's touch surface is): the script alternates holds
// and releases, each lasting its number of frames, and a hold of 0 frames
// lasts until the scene completes. After the completion it lets go, waits
// half a second, taps the completion screen's button, and once the scene
// has come back (a new CPIAnimationPlayer) and stood for a second, it is
// done. It never calls a capture operation, so whatever it shows a person
// can do.
//
// Call Step before each engine step and Observe after it.

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Engine;
class Button;
}

namespace OilField {

class CPIAnimationPlayer;

class CaptureDriver {
public:
    // Frames held, released, held, ...: hold 1.5 s, let go 1 s, hold until done.
    static inline const std::vector<int> DEFAULT_SCRIPT{90, 60, 0};
    static constexpr int TAP_DELAY_FRAMES = 30;
    static constexpr int FRAMES_AFTER_RELOAD = 60;

    explicit CaptureDriver(std::ostream& out, std::vector<int> script = DEFAULT_SCRIPT);
    ~CaptureDriver();
    CaptureDriver(const CaptureDriver&) = delete;
    CaptureDriver& operator=(const CaptureDriver&) = delete;

    void Step(engine::Engine& engine);
    void Observe(engine::Engine& engine);
    bool Done() const { return m_phase == Phase::DONE; }

private:
    enum class Phase { WAITING, SCRIPT, AFTER_COMPLETE, TAPPED, RELOADED, DONE };

    bool Tapping(engine::Engine& engine);
    bool AnswerConsent(engine::Engine& engine);
    bool SurfaceReachable(engine::Engine& engine) const;
    void Press(engine::Engine& engine);
    void Lift(engine::Engine& engine);
    int64_t Frame(engine::Engine& engine) const;

    std::ostream& m_out;
    std::vector<int> m_script;
    Phase m_phase = Phase::WAITING;
    engine::Ref<CPIAnimationPlayer> m_player;
    size_t m_step = 0;
    int m_framesInStep = 0;
    int m_framesInPhase = 0;
    bool m_pressed = false;
    bool m_completed = false;
    bool m_tapHeld = false;
    int m_framesOnConsent = 0;
    std::vector<engine::Ref<engine::Button>> m_taps;
    float m_lastScale = 1;
    float m_lastSpeed = -1;
    engine::EventToken m_completeToken{};
    int64_t m_completeFrame = -1;
};

}  // namespace OilField
