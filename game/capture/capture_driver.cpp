/*
 * Drives one run of a capture scene with synthetic touches. Step, called before the engine step,
 * first finishes or starts a queued tap and otherwise acts by phase: script, pause after
 * completion, tap, pause after the reload. Observe, called after it, notices a new player, moves
 * the phase on at that point and logs changes of time scale and animator speed. Both work on
 * m_phase and the frame counter, while the completion event only raises m_completed for them to
 * read later. Holds and taps share finger 0, so a hold is lifted before a tap is queued.
 */
#include "game/capture/capture_driver.h"

#include <cstdio>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "gameplay_toolkit/input/touch_area.h"
#include "player_services/consent/pop_up_gdpr.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "game/autoplay/consent_answer.h"
#include "game/capture/cpi_animation_player.h"
#include "game/capture/cpi_completed_event.h"
#include "game/capture/cpi_level_complete_screen.h"

namespace OilField {

namespace {

engine::Vector2 ScreenCentre(engine::Engine& engine) {
    const engine::Display& display = engine.GetSubsystem<engine::Display>();
    return {display.Width() * 0.5f, display.Height() * 0.5f};
}

// Where a finger would press to hit `button`; false when it is not on a canvas.
bool ButtonPoint(engine::Button& button, engine::Vector2& at) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return false;
    at = canvas->CanvasToScreenPoint(rect->CanvasRect().Centre());
    return true;
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

CaptureDriver::CaptureDriver(std::ostream& out, std::vector<int> script) : m_out(out), m_script(std::move(script)) {
    // The handler only sets a flag, so no input is changed in the middle of an engine step; the
    // next Step reacts to it.
    m_completeToken = CPICompletedEvent::CPILevelComplete.Add([this] { m_completed = true; });
}

// The event is static and its handler captures this, so it must be removed before the driver goes
// away.
CaptureDriver::~CaptureDriver() { CPICompletedEvent::CPILevelComplete.Remove(m_completeToken); }

// Numbers the frame about to run, as Step sees it. Observe comes after the engine step and takes 1
// off to name the frame just run.
int64_t CaptureDriver::Frame(engine::Engine& engine) const { return engine.GetTime().FrameCount() + 1; }

void CaptureDriver::Press(engine::Engine& engine) {
    // The script calls this on every frame of a hold; the guard makes only the first one press and
    // log.
    if (m_pressed) return;
    engine.GetSubsystem<engine::PointerInput>().Press(0, ScreenCentre(engine));
    m_pressed = true;
    m_out << "capture: hold at frame " << Frame(engine) << std::endl;
}

void CaptureDriver::Lift(engine::Engine& engine) {
    if (!m_pressed) return;
    engine.GetSubsystem<engine::PointerInput>().Release(0);
    m_pressed = false;
    m_out << "capture: release at frame " << Frame(engine) << std::endl;
}

// Returns true when it used finger 0 in this frame, and Step then does nothing else.
bool CaptureDriver::Tapping(engine::Engine& engine) {
    // A tap is a press in one frame and a lift in the next.
    if (m_tapHeld) {
        engine.GetSubsystem<engine::PointerInput>().Release(0);
        m_tapHeld = false;
        return true;
    }
    while (!m_taps.empty()) {
        engine::Button* button = m_taps.front().Get();
        // The entry leaves the queue before it is checked, so a button that is gone or on no
        // canvas is dropped and the next one tried. The point is worked out only now, so it fits
        // where the button currently stands.
        m_taps.erase(m_taps.begin());
        engine::Vector2 at{};
        if (!button || !ButtonPoint(*button, at)) continue;
        engine.GetSubsystem<engine::PointerInput>().Press(0, at);
        m_tapHeld = true;
        return true;
    }
    return false;
}

bool CaptureDriver::AnswerConsent(engine::Engine& engine) {
    // The consent pop-up comes up over the scene on a first boot in some
    // regions; a person ticks the box and agrees, then closes what it says
    // about taking consent back.
    auto* popup = engine.FindFirst<BRGDPR::PopUpGDPR>();
    if (!popup || !popup->IsActiveAndEnabled()) return false;
    // A hold that was under way ends here. Its script step keeps its frame count, and Press starts
    // it again once the pop-up has gone.
    Lift(engine);
    // Read it first: its buttons stand still once it has come in or changed.
    if (!m_taps.empty() || popup->IsClosing() || ++m_framesOnConsent < TAP_DELAY_FRAMES) return true;
    m_framesOnConsent = 0;
    const ConsentPress press = NextConsentPress(*popup);
    if (press.button) m_taps.emplace_back(press.button);
    if (press.step == ConsentStep::AGREE) m_out << "capture: consent agreed at frame " << Frame(engine) << std::endl;
    if (press.step == ConsentStep::CLOSE)
        m_out << "capture: consent pop-up closed at frame " << Frame(engine) << std::endl;
    return true;
}

// Only the topmost graphic at the centre counts: a touch area covered by another graphic gives
// false, as does hitting nothing.
bool CaptureDriver::SurfaceReachable(engine::Engine& engine) const {
    engine::Graphic* top = engine.GetSubsystem<engine::EventSystem>().RaycastTopmost(ScreenCentre(engine));
    return top && top->GetComponent<BRGameplay::TouchArea>();
}

void CaptureDriver::Step(engine::Engine& engine) {
    // This comes before the phases so that a tap begun in one frame is lifted in the next,
    // whatever phase the driver is in by then.
    if (Tapping(engine)) return;
    switch (m_phase) {
        case Phase::WAITING:
        case Phase::DONE:
            return;
        case Phase::SCRIPT: {
            if (AnswerConsent(engine)) return;
            // Completion is checked before the script, so it ends a hold of 0 frames, which has no
            // other end, and cuts short timed steps too.
            if (m_completed) {
                m_phase = Phase::AFTER_COMPLETE;
                m_framesInPhase = 0;
                Lift(engine);
                return;
            }
            // Nothing is pressed until the finger would land on the touch
            // surface (the loading screen and pop-ups go first).
            if (!m_pressed && !SurfaceReachable(engine)) return;
            if (m_step >= m_script.size()) return;  // the script ran out before the end: stand still
            // Even steps hold and odd ones release: with 90, 60, 0, step 0 holds, step 1 lets go
            // and step 2 holds until completion.
            const bool hold = m_step % 2 == 0;
            if (hold) Press(engine);
            else Lift(engine);
            ++m_framesInStep;
            // The frame that presses counts as the first, so a step of 90 moves on at its 90th
            // call and the following call lifts the finger.
            if (m_script[m_step] > 0 && m_framesInStep >= m_script[m_step]) {
                ++m_step;
                m_framesInStep = 0;
            }
            return;
        }
        case Phase::AFTER_COMPLETE: {
            if (++m_framesInPhase < TAP_DELAY_FRAMES) return;
            CPILevelCompleteScreen* screen = engine.FindFirst<CPILevelCompleteScreen>();
            engine::Button* button = screen ? screen->GetObject().GetComponentInChildren<engine::Button>() : nullptr;
            // The counter stays past the delay, so a screen or button that is not there yet is
            // looked for again each frame.
            if (!button) return;
            m_taps.emplace_back(button);
            m_phase = Phase::TAPPED;
            m_out << "capture: continue tapped at frame " << Frame(engine) << std::endl;
            // Pressing at once keeps the press in the frame just logged; the next Step lifts it.
            Tapping(engine);
            return;
        }
        case Phase::TAPPED:
            return;
        case Phase::RELOADED:
            if (++m_framesInPhase >= FRAMES_AFTER_RELOAD) m_phase = Phase::DONE;
            return;
    }
}

void CaptureDriver::Observe(engine::Engine& engine) {
    CPIAnimationPlayer* live = engine.FindFirst<CPIAnimationPlayer>();
    // A scene counts as arrived when a player other than the remembered one is live. Only after
    // the tap is that a reload; in WAITING it starts the script.
    if (live && live != m_player.Get()) {
        const bool reload = m_phase == Phase::TAPPED;
        m_player = engine::Ref<CPIAnimationPlayer>(live);
        m_out << "capture: " << (reload ? "scene came back" : "scene ready") << " at frame " << Frame(engine) - 1
              << ": " << live->Animators().size() << " animators, " << live->Directors().size() << " timelines, "
              << live->Videos().size() << " videos" << std::endl;
        if (reload) {
            m_phase = Phase::RELOADED;
            m_framesInPhase = 0;
        } else if (m_phase == Phase::WAITING) {
            m_phase = Phase::SCRIPT;
        }
        // No real speed logged below is -1, so the new scene's first speed of 0 or 1 is always
        // reported.
        m_lastSpeed = -1;
        m_completed = false;
    }
    if (!live) return;
    const int64_t frame = Frame(engine) - 1;
    const float scale = engine.GetTime().Scale();
    // Only the ends of a ramp are logged: going from 1 through 0.6 to 0 gives a single line, at 0.
    if (scale != m_lastScale && (scale == 0 || scale == 1))
        m_out << "capture: time scale " << scale << " at frame " << frame << std::endl;
    m_lastScale = scale;
    if (!live->Animators().empty()) {
        const engine::Animator* first = live->Animators().front().Get();
        const float speed = first ? first->Speed() : 0;
        if (speed != m_lastSpeed && (speed == 0 || speed == 1))
            m_out << "capture: animators at speed " << speed << " at frame " << frame << std::endl;
        m_lastSpeed = speed;
    }
    if (m_completed && m_completeFrame < 0) {
        m_completeFrame = frame;
        std::string where;
        for (const auto& d : live->Directors())
            if (const engine::TimelinePlayer* t = d.Get()) where += ", timeline at " + Fixed(t->Time()) + " s";
        for (const auto& v : live->Videos())
            if (const engine::VideoPlayer* p = v.Get()) where += ", video frame " + std::to_string(p->FrameIndex());
        m_out << "capture: complete at frame " << frame << where << std::endl;
    }
    if (m_phase == Phase::RELOADED) m_completeFrame = -1;
}

}  // namespace OilField
