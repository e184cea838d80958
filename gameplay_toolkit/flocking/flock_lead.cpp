/*
 * Keeps the list of followers and answers the distance queries they steer by. Entries are
 * references that may read as null, so the loops skip those, though SizeOfFlock still counts them
 * until they are removed. The queries scan the whole list, so a flock in which each follower asks
 * for its repulsion costs time proportional to the square of its size.
 */
#include "gameplay_toolkit/flocking/flock_lead.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "gameplay_toolkit/helpers/interface_ref.h"
#include "gameplay_toolkit/flocking/flock_agent.h"

namespace BRGameplay {

using engine::Vector3;

namespace {
Vector3 Ground(Vector3 v) {
    v.y = 0;
    return v;
}
}  // namespace

void FlockLead::RegisterFlockable(IFlockLead* flockable) { m_flockLead = InterfaceRef(flockable, *this); }

int FlockLead::RegisterFlockAgent(FlockAgent* agent) {
    m_flockAgentPawns.emplace_back(agent);
    return SizeOfFlock();
}

void FlockLead::RemoveAgent(FlockAgent* agentToRemove) {
    // Only the first match goes, so an agent that joined twice stays listed once. Erasing keeps
    // the joining order, which decides ties in the closest-agent search.
    auto it = std::find_if(m_flockAgentPawns.begin(), m_flockAgentPawns.end(),
                           [&](const engine::Ref<FlockAgent>& a) { return a.Get() == agentToRemove; });
    if (it != m_flockAgentPawns.end()) m_flockAgentPawns.erase(it);
}

Vector3 FlockLead::GetLeadVelocity() const {
    IFlockLead* lead = m_flockLead.Get();
    return lead ? lead->GetVelocity() : Vector3{};
}

engine::Transform& FlockLead::GetLeadTransform() const {
    IFlockLead* lead = m_flockLead.Get();
    return lead ? lead->GetTransform() : GetTransform();
}

float FlockLead::RepulsiveForce(float distance) const { return m_repulsiveRange / distance; }

Vector3 FlockLead::CumulativeRepulsiveForce(const FlockAgent& fromAgent) const {
    const Vector3 from = fromAgent.GetTransform().Position();
    // Ten ranges, squared: a range of 1.5 gives 225, a reach of 15 units, compared without a
    // square root.
    const float reachSquared = 100.0f * m_repulsiveRange * m_repulsiveRange;
    Vector3 total{};
    for (const auto& ref : m_flockAgentPawns) {
        const FlockAgent* other = ref.Get();
        if (!other || other == &fromAgent) continue;
        const Vector3 offset = Ground(other->GetTransform().Position() - from);
        const float squared = offset.SqrLength();
        if (squared >= reachSquared || squared <= 0.0f) continue;
        const float distance = std::sqrt(squared);
        // A neighbour 3 units away along +x with a range of 1.5 has force 0.5 and adds (-0.5, 0,
        // 0).
        total += (offset / distance) * -RepulsiveForce(distance);
    }
    return total;
}

FlockAgent* FlockLead::GetClosestAgent(const FlockAgent& fromTarget) const {
    // An empty predicate accepts every agent.
    return GetClosestAgentThatCanDoSomething(fromTarget, {}, std::numeric_limits<float>::infinity());
}

FlockAgent* FlockLead::GetClosestAgentThatCanDoSomething(const FlockAgent& fromAgent, const CanAgentDoSomething& canDo,
                                                         float radius) const {
    const Vector3 from = fromAgent.GetTransform().Position();
    FlockAgent* best = nullptr;
    float bestSquared = std::numeric_limits<float>::infinity();
    for (const auto& ref : m_flockAgentPawns) {
        FlockAgent* other = ref.Get();
        if (!other || other == &fromAgent) continue;
        const float squared = Ground(other->GetTransform().Position() - from).SqrLength();
        // Strict comparison keeps the earlier agent on a tie. A radius of 25 reaches agents nearer
        // than 5 units.
        if (!(squared < radius) || !(squared < bestSquared)) continue;
        // Asked last, so the predicate sees only agents nearer than the best so far. It must not
        // change the flock, as that would invalidate this loop.
        if (canDo && !canDo(*other)) continue;
        best = other;
        bestSquared = squared;
    }
    return best;
}

Vector3 FlockLead::GetCentrePosition() const {
    Vector3 sum = GetTransform().Position();
    // The leader counts as one, so an empty flock gives its own position and never divides by
    // zero.
    int count = 1;
    for (const auto& ref : m_flockAgentPawns) {
        if (const FlockAgent* agent = ref.Get()) {
            sum += agent->GetTransform().Position();
            ++count;
        }
    }
    return sum / static_cast<float>(count);
}

void FlockLead::Reflect(engine::Fields& f) {
    f("m_repulsiveRange", m_repulsiveRange);
    f("m_minAttractionRange", m_minAttractionRange);
    f("m_maxAttractionRange", m_maxAttractionRange);
    f("m_repulsionWeighting", m_repulsionWeighting);
    f("m_velocityMatchWeighting", m_velocityMatchWeighting);
    f("m_attractionWeighting", m_attractionWeighting);
    f("m_maxVelocity", m_maxVelocity);
}

}  // namespace BRGameplay
