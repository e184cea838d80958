// Flocking: the pull towards the leader by distance, the speed limit, the
// repulsion between followers, the closest-agent queries, the degenerate
// cases (agents on top of each other, equal ranges), and a seeded flock of
// fifty round a moving leader.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/random.h"
#include "gameplay_toolkit/flocking/flock_agent.h"
#include "gameplay_toolkit/flocking/flock_lead.h"

namespace {

using BRGameplay::FlockAgent;
using BRGameplay::FlockLead;
using engine::Vector3;

// Moves its object by the velocity it is handed.
class Walker : public engine::Component, public BRGameplay::IFlockableAgent {
public:
    // Holds the last velocity handed over, so a follower that is told nothing new keeps moving;
    // standing still needs an explicit zero.
    Vector3 velocity{};
    void SetVelocity(const Vector3& v) override { velocity = v; }
    Vector3 GetCurrentVelocity() override { return velocity; }
    void OnLateUpdate() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * GetEngine().GetTime().Delta());
    }
};

// Walks the leader round a circle of radius 6 at 3 units per second.
class Circler : public engine::Component, public BRGameplay::IFlockLead {
public:
    float angle = 0;
    // This must match the path in OnUpdate: the circle's radius 6 times 0.5 radians per second
    // gives the speed of 3, along the tangent. Change one of the three numbers and the reported
    // velocity no longer fits the movement.
    Vector3 GetVelocity() override { return Vector3{-std::sin(angle), 0, std::cos(angle)} * 3.0f; }
    // Both bases declare GetTransform, so the interface's version is passed on to the component's;
    // without the qualifier it would call itself.
    engine::Transform& GetTransform() override { return Component::GetTransform(); }
    void OnUpdate() override {
        angle += 0.5f * GetEngine().GetTime().Delta();
        Component::GetTransform().SetPosition(Vector3{std::cos(angle), 0, std::sin(angle)} * 6.0f);
    }
};

struct Flock : ::testing::Test {
    // Declared first, because the two references below are initialised from it in order of
    // declaration.
    engine::Engine engine;
    engine::SceneObject& leaderObject = engine.CreateObject("Leader");
    FlockLead& lead = leaderObject.AddComponent<FlockLead>();

    // Followers get a Walker to carry out their velocity and join the shared leader at once, so
    // each call also adds a neighbour for those already there.
    FlockAgent& Agent(const Vector3& at, Walker** walker = nullptr) {
        auto& object = engine.CreateObject("Agent");
        object.GetTransform().SetPosition(at);
        auto& agent = object.AddComponent<FlockAgent>();
        auto& w = object.AddComponent<Walker>();
        agent.RegisterFlockableAgent(&w);
        agent.SetFlockLead(&lead);
        if (walker) *walker = &w;
        return agent;
    }
};

TEST_F(Flock, PullGrowsFromTheMinimumToTheMaximumRange) {
    struct Case {
        float distance, pull;
    } cases[] = {{1, 0}, {2, 0}, {5, 0.5f}, {8, 1}, {10, 1}};
    // The pull rises in a straight line between the ranges 2 and 8, so 5 gives (5 - 2) / (8 - 2) =
    // 0.5. The height of 3 would lift the distance of 1 to about 3.16, inside the ramp, if it
    // counted.
    for (const Case& c : cases) {
        FlockAgent& agent = Agent({c.distance, 3, 0});  // height does not count
        const Vector3 v = agent.FlockVelocity();
        EXPECT_NEAR(v.Length(), c.pull * lead.AttractionWeighting(), 1e-3f) << c.distance;
        if (c.pull > 0) EXPECT_LT(v.x, 0) << "towards the leader";
        // Leaves the flock before the next follower joins, so no case is measured with a neighbour
        // nearby.
        agent.RemoveFlockLead();
    }
    EXPECT_EQ(lead.SizeOfFlock(), 0);
}

TEST_F(Flock, ALoneFollowerFarAwayRunsStraightAtTheLeaderAtTheSpeedLimit) {
    Walker* walker = nullptr;
    Agent({0, 0, 12}, &walker);
    engine.Step();
    EXPECT_NEAR(walker->velocity.Length(), lead.MaxVelocity(), 1e-3f);
    EXPECT_NEAR(walker->velocity.Normalised().z, -1.0f, 1e-4f);

    walker->GetObject().GetComponent<FlockAgent>()->SetCanMove(false);
    engine.Step();
    EXPECT_EQ(walker->velocity, (Vector3{})) << "a follower that may not move is told to stand";
}

TEST_F(Flock, RepulsionReachesTenRangesAndFallsWithDistance) {
    FlockAgent& a = Agent({20, 0, 0});
    FlockAgent& near = Agent({23, 0, 0});
    EXPECT_NEAR(lead.CumulativeRepulsiveForce(a).x, -0.5f, 1e-4f) << "1.5 / 3, pushed away";
    // 35 - 20 = 15 is ten times the 1.5 range. The formula alone would still give 1.5 / 15 = 0.1
    // there, so the zero comes from the cut-off.
    near.GetTransform().SetPosition({35, 0, 0});
    EXPECT_EQ(lead.CumulativeRepulsiveForce(a), (Vector3{})) << "15 units is out of reach";
}

TEST_F(Flock, ClosestAgentQueries) {
    FlockAgent& from = Agent({0, 0, 0});
    FlockAgent& close = Agent({1.9f, 0, 0});
    FlockAgent& far = Agent({0, 0, 2.1f});
    EXPECT_EQ(lead.GetClosestAgent(from), &close);
    auto anyone = [](FlockAgent&) { return true; };
    // The limit is compared with the squared distance: 1.9^2 = 3.61 passes and 2.1^2 = 4.41 does
    // not. Without a limit, as in the last query, the farther agent is found.
    EXPECT_EQ(lead.GetClosestAgentThatCanDoSomething(from, anyone, 4), &close) << "1.9^2 is below 4";
    auto notClose = [&](FlockAgent& a) { return &a != &close; };
    EXPECT_EQ(lead.GetClosestAgentThatCanDoSomething(from, notClose, 4), nullptr) << "2.1^2 is not";
    EXPECT_EQ(lead.GetClosestAgentThatCanDoSomething(from, notClose), &far);

    // A second leader whose flock holds only the asker, which shows that an agent is not its own
    // closest.
    FlockLead& other = engine.CreateObject("Other").AddComponent<FlockLead>();
    FlockAgent& alone = engine.CreateObject("Alone").AddComponent<FlockAgent>();
    alone.SetFlockLead(&other);
    EXPECT_EQ(other.GetClosestAgent(alone), nullptr);
}

TEST_F(Flock, DegenerateCasesStayFinite) {
    FlockAgent& a = Agent({4, 0, 4});
    Agent({4, 0, 4});
    const Vector3 push = lead.CumulativeRepulsiveForce(a);
    EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.z)) << "agents on one spot";

    // The width of the ramp becomes 5 - 5 = 0, which must not be used as a divisor; the pull turns
    // into a step from none to full.
    lead.SetAttractionRanges(5, 5);
    const Vector3 v = a.FlockVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z)) << "equal ranges";
    EXPECT_NEAR(v.Length(), lead.AttractionWeighting(), 1e-3f) << "5.66 units is past the step";
}

TEST_F(Flock, FiftyFollowersStayRoundAMovingLeader) {
    // A fixed seed repeats the same starting places on each run. They are drawn inside braces,
    // where C++ evaluates from left to right, so x and z also take their numbers in a fixed order.
    engine::Random::Shared().Seed(7);
    auto& circler = leaderObject.AddComponent<Circler>();
    lead.RegisterFlockable(&circler);
    engine::Random& random = engine::Random::Shared();
    std::vector<FlockAgent*> agents;
    // Scattered round (6, 0, 0), where the leader's circle begins, and not round the origin where
    // the leader object is created.
    for (int i = 0; i < 50; ++i)
        agents.push_back(&Agent({6 + random.Range(-4.0f, 4.0f), 0, random.Range(-4.0f, 4.0f)}));

    for (int frame = 0; frame < 600; ++frame) {
        engine.Step();
        if (frame < 120) continue;  // let the flock gather first
        const Vector3 centre = leaderObject.GetTransform().Position();
        for (FlockAgent* agent : agents) {
            const Vector3 p = agent->GetTransform().Position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << "frame " << frame;
            Vector3 offset = p - centre;
            offset.y = 0;
            // Stops at the first stray; 480 checked frames of 50 followers could otherwise report
            // up to 24,000 failures.
            ASSERT_LT(offset.Length(), lead.MaxAttractionRange()) << "frame " << frame;
        }
    }
}

}  // namespace
