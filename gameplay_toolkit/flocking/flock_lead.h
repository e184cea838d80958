#pragma once
// FlockLead sits on a leader and keeps its flock (the followers' FlockAgent
// components, in joining order) and the numbers that tune it. Followers
// steer themselves (flock_agent.h); the leader answers the queries they and
// the game ask: repulsion between agents, the closest agent, the centre.
//
// All distances are on the ground plane (the vertical part of a difference
// is dropped), except the centre, which is a full 3-D average.
//
// The leader's mover is an IFlockLead registered by the game; without one
// the leader reads as standing still at this component's transform.

#include <functional>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "gameplay_toolkit/flocking/flock_interfaces.h"

namespace BRGameplay {

class FlockAgent;

class FlockLead : public engine::Component {
public:
    using CanAgentDoSomething = std::function<bool(FlockAgent&)>;

    void RegisterFlockable(IFlockLead* flockable);
    // Appends the agent (joining twice counts twice) and answers the size.
    int RegisterFlockAgent(FlockAgent* agent);
    void RemoveAgent(FlockAgent* agentToRemove);
    void ClearAgentList() { m_flockAgentPawns.clear(); }
    int SizeOfFlock() const { return static_cast<int>(m_flockAgentPawns.size()); }
    const std::vector<engine::Ref<FlockAgent>>& Agents() const { return m_flockAgentPawns; }

    engine::Vector3 GetLeadVelocity() const;
    engine::Transform& GetLeadTransform() const;

    // m_repulsiveRange / distance.
    float RepulsiveForce(float distance) const;
    // The push on `fromAgent` from every other agent within ten repulsive
    // ranges. Agents at the very same ground position push nothing (there
    // is no direction to push in).
    engine::Vector3 CumulativeRepulsiveForce(const FlockAgent& fromAgent) const;
    // Nearest other agent on the ground (first on ties); null when alone.
    FlockAgent* GetClosestAgent(const FlockAgent& fromTarget) const;
    // The same among the agents the predicate accepts whose squared ground
    // distance is below `radius` (compared as given, against the square).
    FlockAgent* GetClosestAgentThatCanDoSomething(const FlockAgent& fromAgent, const CanAgentDoSomething& canDo,
                                                  float radius = std::numeric_limits<float>::max()) const;
    // (leader position + sum of agent positions) / (flock size + 1).
    engine::Vector3 GetCentrePosition() const;

    float RepulsiveRange() const { return m_repulsiveRange; }
    float MinAttractionRange() const { return m_minAttractionRange; }
    float MaxAttractionRange() const { return m_maxAttractionRange; }
    float RepulsionWeighting() const { return m_repulsionWeighting; }
    float VelocityMatchWeighting() const { return m_velocityMatchWeighting; }
    float AttractionWeighting() const { return m_attractionWeighting; }
    float MaxVelocity() const { return m_maxVelocity; }
    void SetAttractionRanges(float minimum, float maximum) {
        m_minAttractionRange = minimum;
        m_maxAttractionRange = maximum;
    }

    void Reflect(engine::Fields& fields) override;

private:
    float m_repulsiveRange = 1.5f;
    float m_minAttractionRange = 2.0f;
    float m_maxAttractionRange = 8.0f;
    float m_repulsionWeighting = 2.0f;
    float m_velocityMatchWeighting = 0.5f;
    float m_attractionWeighting = 46.8f;
    float m_maxVelocity = 10.0f;
    std::vector<engine::Ref<FlockAgent>> m_flockAgentPawns;
    engine::Ref<IFlockLead> m_flockLead;
};

}  // namespace BRGameplay
