#pragma once
// FlockAgent steers one follower of a flock. Every frame it hands its mover
// (an IFlockableAgent registered by the game) a velocity made of three
// parts, limited to the leader's maximum speed:
//   the leader's velocity                       x velocity-match weight
//   the pull towards the leader, from nothing at the minimum attraction
//   range to full at the maximum                x attraction weight
//   the push away from the other followers      x repulsion weight
//                                               x this follower's personal
//                                                 space (drawn once, between
//                                                 its two bounds)
// In DONT_MOVE_TOWARDS_LEADER mode there is no pull and the push is damped
// to 5 %. A follower that may not move, or has no leader, is handed zero.

#include "engine/core/component.h"
#include "gameplay_toolkit/flocking/flock_interfaces.h"

namespace BRGameplay {

class FlockLead;

class FlockAgent : public engine::Component {
public:
    enum class FollowMode { NORMAL = 0, DONT_MOVE_TOWARDS_LEADER = 1 };

    void RegisterFlockableAgent(IFlockableAgent* agent);
    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode followMode) { m_followMode = followMode; }
    // Leaves the current flock (if any) and joins the new one (if any).
    void SetFlockLead(FlockLead* flockLead);
    void RemoveFlockLead() { SetFlockLead(nullptr); }
    FlockLead* GetFlockLead() const { return m_flockLead.Get(); }

    const engine::Vector3& LastKnownVelocity() const { return m_lastKnownVelocity; }
    float PersonalSpaceWeighting() const { return m_personalSpaceWeighting; }
    // The velocity this follower would be handed now (before the limit).
    engine::Vector3 FlockVelocity() const;

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    float m_minPersonalSpaceWeighting = 0.8f;
    float m_maxPersonalSpaceWeighting = 1.25f;
    bool m_canMove = true;
    float m_personalSpaceWeighting = 1.0f;
    engine::Ref<FlockLead> m_flockLead;
    engine::Vector3 m_lastKnownVelocity{};
    engine::Ref<IFlockableAgent> m_flockableAgent;
    FollowMode m_followMode = FollowMode::NORMAL;
};

}  // namespace BRGameplay
