/*
 * Advances a playback clock and turns it into poses and events for the registered AI. The physics
 * step and the late update both lead to Step, and m_fixedUpdate decides which of them runs it.
 * ResetPlayback runs on the first frame and on the shared reset event, which a player listens to
 * from creation to destruction. Without a run, or without an AI that reports it is moving, Step
 * returns before the clock advances.
 */
#include "gameplay_toolkit/ghosts/ghost_player.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "gameplay_toolkit/helpers/interface_ref.h"

namespace BRGameplay {

engine::Event<>& GhostPlayer::GhostReset() {
    static engine::Event<> event;
    return event;
}

void GhostPlayer::StartPlayback(GhostManager::GhostData ghostData) {
    m_ghostData = std::move(ghostData);
    m_playing = true;
}

void GhostPlayer::RegisterAIController(IGhostPlayer* ai) { m_aiController = InterfaceRef(ai, *this); }

void GhostPlayer::Rewind(float timeToRewind) { m_time = std::max(0.0f, m_time - timeToRewind); }

void GhostPlayer::OnCreated() { m_resetToken = GhostReset().Add([this] { ResetPlayback(); }, *this); }

void GhostPlayer::OnDestroyed() { GhostReset().Remove(m_resetToken); }

void GhostPlayer::OnFirstFrame() { ResetPlayback(); }

// Leaves m_playing and the run's data alone, so a run that has finished needs StartPlayback to
// play again.
void GhostPlayer::ResetPlayback() {
    m_time = 0;
    m_lastFrame = 0;
    m_initialPos = GetTransform().Position();
    m_doRubberBanding = GhostManager::RubberBandingOnPlay();
}

void GhostPlayer::OnPhysicsStep() {
    if (m_fixedUpdate) Step(GetEngine().GetTime().FixedDelta());
}

void GhostPlayer::OnLateUpdate() {
    if (!m_fixedUpdate) Step(GetEngine().GetTime().Delta());
}

void GhostPlayer::Step(float stepTime) {
    IGhostPlayer* ai = m_aiController.Get();
    if (!m_playing || !ai || !ai->IsMoving()) return;
    m_rubberBandSpeedControl = (m_doRubberBanding ? ai->RubberbandingValue() : 1.0f) * m_topSpeedModifier;
    m_time += m_rubberBandSpeedControl * stepTime;

    const auto& frames = m_ghostData.m_frames;
    const double f = static_cast<double>(m_time) * m_ghostData.m_frameRate;
    const int last = static_cast<int>(frames.size()) - 1;
    // Blending needs frames b and b + 1, so the run ends once f reaches the last index.
    if (!(f < static_cast<double>(last))) {
        m_playing = false;
        // Cleared before Finish, so a run the AI starts from inside that call is not wiped.
        m_ghostData = {};
        ai->Finish();
        return;
    }
    const int b = static_cast<int>(f);
    const bool passed = b > m_lastFrame;
    // At 30 frames per second and 0.75 s, f is 22.5; with m_lastFrame at 20, frames 21 and 22 both
    // fire.
    for (int k = m_lastFrame + 1; k <= b; ++k) {
        const auto& frame = frames[static_cast<size_t>(k)];
        for (int bit = 0; bit < 32; ++bit)
            if (frame.events & (1u << bit)) ai->TriggerEvent(bit, frame.metadata);
    }
    if (passed) m_lastFrame = b;

    const auto& from = frames[static_cast<size_t>(b)];
    const auto& to = frames[static_cast<size_t>(b + 1)];
    const float blend = static_cast<float>(f - b);
    engine::Vector3 position = engine::Vector3::LerpUnclamped(from.position, to.position, blend);
    const engine::Quaternion rotation = engine::Quaternion::Lerp(from.rotation, to.rotation, blend);
    // With m_lerpTime 3, the position at 0.75 s is a quarter of the way from m_initialPos.
    if (m_time < m_lerpTime && m_lerpTime > 0)
        position = engine::Vector3::Lerp(m_initialPos, position, m_time / m_lerpTime);
    ai->SetRecordData(position, rotation, passed ? &from.metadata : nullptr);
}

void GhostPlayer::Reflect(engine::Fields& f) {
    f("m_lerpTime", m_lerpTime);
    f("m_fixedUpdate", m_fixedUpdate);
}

}  // namespace BRGameplay
