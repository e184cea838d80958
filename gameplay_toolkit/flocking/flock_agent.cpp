/*
 * Blends a follower's velocity from its leader's movement, a pull towards the leader and a push
 * from its neighbours. Membership is held on both sides, the agent's reference and the leader's
 * list, so joining, switching and destruction must update both. OnUpdate takes the blend from
 * FlockVelocity, caps it and passes it to the registered mover. Weights and ranges are read from
 * the leader on each call, so tuning changes there apply at the next update.
 */
#include "gameplay_toolkit/flocking/flock_agent.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "gameplay_toolkit/helpers/interface_ref.h"
#include "engine/platform/random.h"
#include "gameplay_toolkit/flocking/flock_lead.h"
#include "gameplay_toolkit/helpers/math_helper.h"

namespace BRGameplay {

using engine::Vector3;

void FlockAgent::RegisterFlockableAgent(IFlockableAgent* agent) { m_flockableAgent = InterfaceRef(agent, *this); }

void FlockAgent::SetFlockLead(FlockLead* flockLead) {
    // Leave first: once the reference is overwritten, the old leader could not be reached to drop
    // this agent.
    if (FlockLead* current = m_flockLead.Get()) current->RemoveAgent(this);
    m_flockLead = flockLead;
    if (flockLead) flockLead->RegisterFlockAgent(this);
}

void FlockAgent::OnCreated() {
    // A leader named by content: join its flock as SetFlockLead would.
    if (FlockLead* lead = m_flockLead.Get()) lead->RegisterFlockAgent(this);
}

void FlockAgent::OnFirstFrame() {
    m_personalSpaceWeighting = engine::Random::Shared().Range(m_minPersonalSpaceWeighting, m_maxPersonalSpaceWeighting);
}

Vector3 FlockAgent::FlockVelocity() const {
    const FlockLead* lead = m_flockLead.Get();
    if (!lead) return {};
    float r = lead->RepulsionWeighting();
    const float v = lead->VelocityMatchWeighting();
    const float a = lead->AttractionWeighting();
    const Vector3 leaderVelocity = lead->GetLeadVelocity();
    const Vector3 repulsion = lead->CumulativeRepulsiveForce(*this);
    Vector3 pull{};
    if (m_followMode == FollowMode::DONT_MOVE_TOWARDS_LEADER) {
        r *= 0.05f;
    } else {
        Vector3 toLeader = lead->GetLeadTransform().Position() - GetTransform().Position();
        toLeader.y = 0;
        const float distance = toLeader.Length();
        const float minimum = lead->MinAttractionRange();
        const float maximum = lead->MaxAttractionRange();
        // Equal ranges make the ramp a step at that distance.
        const float k = maximum > minimum ? std::clamp((distance - minimum) / (maximum - minimum), 0.0f, 1.0f)
                                          : (distance >= maximum ? 1.0f : 0.0f);
        // At zero distance there is no direction, and dividing would give NaN.
        if (distance > 0.0f) pull = (toLeader / distance) * k;
    }
    return leaderVelocity * v + pull * a + (repulsion * r) * m_personalSpaceWeighting;
}

void FlockAgent::OnUpdate() {
    IFlockableAgent* mover = m_flockableAgent.Get();
    if (!m_canMove || !m_flockLead) {
        // Zero is sent on each update, so the mover does not coast on its last velocity;
        // m_lastKnownVelocity keeps the last steered value.
        if (mover) mover->SetVelocity({});
        return;
    }
    const Vector3 velocity = MathHelper::LimitMagnitude(FlockVelocity(), m_flockLead->MaxVelocity());
    m_lastKnownVelocity = velocity;
    if (mover) mover->SetVelocity(velocity);
}

void FlockAgent::OnDestroyed() {
    if (FlockLead* lead = m_flockLead.Get()) lead->RemoveAgent(this);
}

void FlockAgent::Reflect(engine::Fields& f) {
    f("m_minPersonalSpaceWeighting", m_minPersonalSpaceWeighting);
    f("m_maxPersonalSpaceWeighting", m_maxPersonalSpaceWeighting);
    f("m_canMove", m_canMove);
    f("m_flockLead", m_flockLead);
    f("m_followMode", m_followMode);
}

}  // namespace BRGameplay
