/*
 * Starts and stops a scene's animators, timelines and videos together as touches come in.
 * OnCreated gathers the players and halts them; after that Event_Input passes each press to Play
 * or Stop, which hand gradual changes to StartRamp and act on videos directly. Ramp computes the
 * values over several frames and Apply writes them, either to every animator or to the engine's
 * time scale. m_playing decides whether timelines are started or the time scale is used.
 */
#include "game/capture/cpi_animation_player.h"

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/timeline/timeline_player.h"
#include "engine/video/video_player.h"
#include "game/capture/cpi_completed_event.h"

namespace OilField {

void CPIAnimationPlayer::Reflect(engine::Fields& f) {
    f("m_gameObjects", m_gameObjects);
    f("m_playStopTime", m_playStopTime);
    // Negative lengths in scene data become 0, the same limit SetPlayStopTime keeps.
    if (f.IsReading() && m_playStopTime < 0) m_playStopTime = 0;
}

void CPIAnimationPlayer::OnCreated() {
    m_inputToken = BRGameplay::TouchArea::Input.Add([this](BRGameplay::TouchArea::PressType press) { Event_Input(press); },
                                                    *this);
    m_completeToken = CPICompletedEvent::CPILevelComplete.Add([this] { OnLevelComplete(); }, *this);
    for (const engine::Ref<engine::SceneObject>& ref : m_gameObjects) {
        engine::SceneObject* object = ref.Get();
        if (!object) continue;
        for (engine::Animator* a : object->GetComponentsInChildren<engine::Animator>(true)) m_animators.emplace_back(a);
        for (engine::TimelinePlayer* t : object->GetComponentsInChildren<engine::TimelinePlayer>(true))
            m_directors.emplace_back(t);
        for (engine::VideoPlayer* v : object->GetComponentsInChildren<engine::VideoPlayer>(true)) m_videos.emplace_back(v);
    }
    // This must follow the collecting, or there would be nothing to halt. m_playing is still
    // false, so Stop leaves the time scale alone.
    Stop(0);
    // The scale belongs to the engine, not to this scene, so a 0 left by an earlier Stop would
    // otherwise still hold.
    GetEngine().GetTime().SetScale(1);
}

void CPIAnimationPlayer::OnDestroyed() {
    BRGameplay::TouchArea::Input.Remove(m_inputToken);
    CPICompletedEvent::CPILevelComplete.Remove(m_completeToken);
}

void CPIAnimationPlayer::Event_Input(BRGameplay::TouchArea::PressType press) {
    if (!m_enabled) return;
    if (press == BRGameplay::TouchArea::PressType::DOWN) Play(m_playStopTime);
    else if (press == BRGameplay::TouchArea::PressType::UP) Stop(m_playStopTime);
}

void CPIAnimationPlayer::Play(float time) {
    StartRamp(Ramped::ANIMATOR_SPEED, 0, 1, time);
    // m_playing is not cleared by Stop: it records that timelines were started once, after which
    // they are held and resumed through the time scale.
    if (!m_playing) {
        for (auto& director : m_directors)
            if (engine::TimelinePlayer* d = director.Get()) d->Play();
    } else if (!m_directors.empty()) {
        StartRamp(Ramped::TIME_SCALE, 0, 1, time);
    }
    for (auto& video : m_videos)
        if (engine::VideoPlayer* v = video.Get()) v->Play();
    m_playing = true;
}

void CPIAnimationPlayer::Stop(float time) {
    StartRamp(Ramped::ANIMATOR_SPEED, 1, 0, time);
    if (m_playing && !m_directors.empty()) StartRamp(Ramped::TIME_SCALE, 1, 0, time);
    for (auto& video : m_videos)
        if (engine::VideoPlayer* v = video.Get()) v->Pause();
}

void CPIAnimationPlayer::Apply(Ramped what, float value) {
    if (what == Ramped::TIME_SCALE) {
        GetEngine().GetTime().SetScale(value);
        return;
    }
    for (auto& animator : m_animators)
        if (engine::Animator* a = animator.Get()) a->SetSpeed(value);
}

void CPIAnimationPlayer::StartRamp(Ramped what, float from, float to, float time) {
    // A ramp of no length sets its end value in its first step, which a
    // routine runs at once; done here directly, it also works during
    // creation, before routines can be started on this component.
    if (!(time > 0)) {
        Apply(what, to);
        return;
    }
    StartRoutine(Ramp(what, from, to, time));
}

engine::Routine CPIAnimationPlayer::Ramp(Ramped what, float from, float to, float time) {
    float elapsed = 0;
    while (elapsed < time) {
        // For a length of 0.5 s and frames of 0.125 s the values are 0, 0.25, 0.5, 0.75, and then
        // 1 from the line after the loop.
        Apply(what, from + (to - from) * (elapsed / time));
        elapsed += GetEngine().GetTime().UnscaledDelta();
        co_await engine::NextFrame{};
    }
    Apply(what, to);
}

// The flag gates only Event_Input: ramps already running go on to their end value, and lifting the
// finger after completion pauses nothing.
void CPIAnimationPlayer::OnLevelComplete() { m_enabled = false; }

}  // namespace OilField
