#pragma once
// GhostPlayer replays one recorded run (ghost_manager.h) by driving an AI
// through IGhostPlayer: each step it hands the AI the run's position and
// rotation at the playback time (blended between frames, and blended in
// from where the player stood for the first `m_lerpTime` seconds), fires
// the recorded events of the frames it passed, and tells the AI when the
// run is over. With rubber-banding on, the AI's own factor speeds the run
// up or slows it down. While the AI reports that it is not moving, the run
// waits.
//
// It steps with the physics step (`m_fixedUpdate`, the default) or after
// each frame. Every player restarts its run on the static GhostReset event.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/ghosts/ghost_manager.h"

namespace BRGameplay {

class IGhostPlayer {
public:
    virtual ~IGhostPlayer() = default;
    // `metadata` is that of the frame whose events fired in this step, or
    // null when no frame was passed.
    virtual void SetRecordData(const engine::Vector3& position, const engine::Quaternion& rotation,
                               const std::vector<GhostManager::Metadata>* metadata) = 0;
    virtual void TriggerEvent(int recordedEvent, const std::vector<GhostManager::Metadata>& metadata) = 0;
    virtual void Finish() = 0;
    virtual bool IsMoving() = 0;
    virtual float RubberbandingValue() = 0;
};

class GhostPlayer : public engine::Component {
public:
    using BasicDelegate = std::function<void()>;
    static engine::Event<>& GhostReset();
    static void SendGhostResetEvent() { GhostReset().Send(); }

    void StartPlayback(GhostManager::GhostData ghostData);
    void RegisterAIController(IGhostPlayer* ai);
    // Moves the playback back by up to `timeToRewind` seconds; events that
    // already fired do not fire again.
    void Rewind(float timeToRewind);
    void SetSpeedModifier(float modifier) { m_topSpeedModifier = modifier; }
    bool IsPlaying() const { return m_playing; }
    float PlaybackTime() const { return m_time; }
    float LerpTime() const { return m_lerpTime; }
    void SetLerpTime(float seconds) { m_lerpTime = seconds; }
    void SetFixedUpdate(bool on) { m_fixedUpdate = on; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    void ResetPlayback();
    void Step(float stepTime);

    engine::Ref<IGhostPlayer> m_aiController;
    GhostManager::GhostData m_ghostData;
    bool m_playing = false;
    engine::Vector3 m_initialPos{};
    float m_rubberBandSpeedControl = 1;
    float m_time = 0;
    int m_lastFrame = 0;
    float m_topSpeedModifier = 1;
    float m_lerpTime = 3;
    bool m_fixedUpdate = true;
    bool m_doRubberBanding = false;
    engine::EventToken m_resetToken;
};

}  // namespace BRGameplay
