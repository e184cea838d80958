#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"
#include "engine/rope/rope_cursor.h"
#include "engine/rope/rope_solver.h"

namespace {

using namespace engine;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A ground plane at y = 0 that nothing may sink into.
struct Floor : RopeCollisionQuery {
    mutable int asked = 0;
    bool FindContact(const Vector3& from, const Vector3& to, float radius, Vector3& point,
                     Vector3& normal) const override {
        ++asked;
        if (std::min(from.y, to.y) > radius * 2) return false;
        point = {to.x, 0, to.z};
        normal = Vector3::Up();
        return true;
    }
};

// A hose as the game lays it out: a solver, a rope of `length` along +x
// from the pump, its first particle pinned to the pump and its last to a
// handle.
class RopeTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& root = engine.CreateObject("Hose");
    RopeSolver& solver = root.AddComponent<RopeSolver>();
    SceneObject& pump = engine.CreateObject("Pump");
    SceneObject& handle = engine.CreateObject("Handle");

    Rope& MakeRope(const std::string& name, float length, int particles, Vector3 at = {0, 5, 0}) {
        SceneObject& o = engine.CreateObject(name, &root.GetTransform());
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalEulerAngles({0, 90, 0});  // forward = +x
        o.SetActive(false);  // set up before it takes its particles
        Rope& rope = o.AddComponent<Rope>();
        rope.SetParticleCount(particles);
        rope.SetRestLength(length);
        rope.SetRadius(0.2f);
        o.SetActive(true);
        return rope;
    }
    RopeAttachment& Attach(Rope& rope, int group, Transform* target) {
        auto& a = rope.GetObject().AddComponent<RopeAttachment>();
        a.SetRope(&rope);
        a.SetGroup(group);
        a.SetTarget(target);
        return a;
    }
};

TEST_F(RopeTest, LaysOutParticlesAndHangsFromItsPinUnderGravity) {
    Rope& rope = MakeRope("Rope", 12, 13);
    ASSERT_EQ(rope.ParticleCount(), 13);
    EXPECT_NEAR(Vector3::Distance(rope.GetParticlePosition(12), {12, 5, 0}), 0, 1e-4f);
    EXPECT_NEAR(rope.SegmentLength(), 1.0f, 1e-6f);
    pump.GetTransform().SetPosition({0, 5, 0});
    Attach(rope, 0, &pump.GetTransform());

    // Switched off it stays as laid out, whatever the engine does.
    solver.SetEnabled(false);
    engine.Step(30);
    EXPECT_NEAR(rope.GetParticlePosition(12).y, 5, 1e-5f);

    solver.SetEnabled(true);
    solver.SetIterations(RopeSolver::MAX_ITERATIONS);
    solver.SetDamping(0.95f);  // settle the swing within the test
    for (int i = 0; i < 600; ++i) solver.Step(1.0f / 60);
    // The free end hangs under the pin, the rope about its length.
    EXPECT_NEAR(rope.GetParticlePosition(0).y, 5, 1e-4f);
    EXPECT_NEAR(rope.GetParticlePosition(12).x, 0, 0.5f);
    EXPECT_NEAR(rope.GetParticlePosition(12).y, 5 - 12, 0.6f);
    EXPECT_NEAR(rope.CurrentLength(), 12, 0.6f);
}

TEST_F(RopeTest, LengthCursorStretchingScaleAndTeleport) {
    Rope& rope = MakeRope("Rope", 8, 9);
    auto& cursor = rope.GetObject().AddComponent<RopeCursor>();
    pump.GetTransform().SetPosition({0, 5, 0});
    Attach(rope, 0, &pump.GetTransform());
    solver.SetIterations(RopeSolver::MAX_ITERATIONS);
    solver.SetDamping(0.95f);
    auto settle = [&] {
        for (int i = 0; i < 600; ++i) solver.Step(1.0f / 60);
    };

    struct Case {
        float length;
        float stretching;
        float hangsTo;  // y of the free end once settled
    };
    const Case cases[] = {{12, 1, 5 - 12}, {12, 0.5f, 5 - 6}, {4, 1, 5 - 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(cursor.ChangeLength(c.length));
        rope.SetStretchingScale(c.stretching);
        settle();
        EXPECT_NEAR(rope.GetParticlePosition(8).y, c.hangsTo, 0.5f) << c.length << " x " << c.stretching;
    }
    // Refused values leave the rope as it was.
    EXPECT_FALSE(cursor.ChangeLength(NAN));
    EXPECT_FALSE(cursor.ChangeLength(0));
    rope.SetStretchingScale(-1);
    rope.SetStretchingScale(INFINITY);
    EXPECT_FLOAT_EQ(rope.RestLength(), 4);
    EXPECT_FLOAT_EQ(rope.StretchingScale(), 1);

    // A teleported particle is there at once, at rest.
    solver.Velocities()[static_cast<size_t>(rope.SolverIndex(8))] = {50, 0, 0};
    rope.TeleportParticle(8, {3, 2, 1});
    EXPECT_NEAR(Vector3::Distance(rope.GetParticlePosition(8), {3, 2, 1}), 0, 1e-5f);
    EXPECT_EQ(solver.Velocities()[static_cast<size_t>(rope.SolverIndex(8))], Vector3::Zero());
    rope.TeleportParticle(8, {NAN, 0, 0});
    rope.TeleportParticle(99, {0, 0, 0});
    EXPECT_NEAR(Vector3::Distance(rope.GetParticlePosition(8), {3, 2, 1}), 0, 1e-5f);
}

TEST_F(RopeTest, AttachmentFollowsItsTargetAndLetsGoWhenTheTargetDies) {
    Rope& rope = MakeRope("Rope", 6, 7);
    pump.GetTransform().SetPosition({0, 5, 0});
    handle.GetTransform().SetPosition({6, 5, 0});
    Attach(rope, 0, &pump.GetTransform());
    RopeAttachment& end = Attach(rope, 1, &handle.GetTransform());
    EXPECT_EQ(end.ParticleGroupIndices(), std::vector<int>{6});

    // Walked (not thrown) to a new spot, the end is there at every step.
    for (int i = 1; i <= 30; ++i) {
        handle.GetTransform().SetPosition(Vector3::Lerp({6, 5, 0}, {3, 5, 4}, static_cast<float>(i) / 30));
        solver.Step(1.0f / 60);
        ASSERT_NEAR(Vector3::Distance(rope.GetParticlePosition(6), handle.GetTransform().Position()), 0, 1e-4f);
    }
    EXPECT_NEAR(Vector3::Distance(rope.GetParticlePosition(6), {3, 5, 4}), 0, 1e-4f);
    EXPECT_NEAR(rope.GetParticlePosition(0).y, 5, 1e-4f);

    // Destroyed, the handle no longer holds the end: it falls.
    engine.Destroy(handle);
    engine.Step();
    EXPECT_EQ(end.Target(), nullptr);
    for (int i = 0; i < 60; ++i) solver.Step(1.0f / 60);
    EXPECT_LT(rope.GetParticlePosition(6).y, 3.0f);
}

TEST_F(RopeTest, CollidesWithTheWorldOnlyWhileCollisionsAreOn) {
    Floor floor;
    solver.SetCollisionQuery(&floor);
    Rope& rope = MakeRope("Rope", 10, 11, {0, 1, 0});
    for (bool on : {true, false}) {
        for (int i = 0; i < 11; ++i) rope.TeleportParticle(i, {static_cast<float>(i), 1, 0});
        solver.SetCollisionsEnabled(on);
        floor.asked = 0;
        for (int i = 0; i < 120; ++i) solver.Step(1.0f / 60);
        float lowest = 1e9f;
        for (int i = 0; i < 11; ++i) lowest = std::min(lowest, rope.GetParticlePosition(i).y);
        if (on) {
            EXPECT_GT(floor.asked, 0);
            EXPECT_GE(lowest, 0.2f - 1e-4f);  // its radius above the ground
        } else {
            EXPECT_EQ(floor.asked, 0);
            EXPECT_LT(lowest, -1.0f);
        }
    }
}

// Without a query of its own the solver asks the physics world: a hose
// dropped on a static box floor comes to lie on it.
TEST_F(RopeTest, LiesOnTheStaticSolidsOfThePhysicsWorld) {
    SceneObject& ground = engine.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    Rope& rope = MakeRope("Rope", 8, 9, {-4, 2, 0});
    solver.SetGravity({0, -100, 0});
    for (int i = 0; i < 120; ++i) solver.Step(1.0f / 60);
    for (int i = 0; i < rope.ParticleCount(); ++i) {
        EXPECT_GT(rope.GetParticlePosition(i).y, 0.1f) << i;
        EXPECT_LT(rope.GetParticlePosition(i).y, 0.4f) << i;
    }
}

TEST_F(RopeTest, RopesShareTheSolverAndLeaveItCleanly) {
    Rope& first = MakeRope("First", 4, 5);
    Rope& second = MakeRope("Second", 4, 5, {0, 5, 3});
    EXPECT_EQ(solver.ParticleCount(), 10);
    EXPECT_EQ(second.SolverIndex(0), 5);
    solver.Colours()[static_cast<size_t>(second.SolverIndex(2))] = Colour(1, 0, 0, 1);

    engine.Destroy(first.GetObject());
    engine.Step();
    EXPECT_EQ(solver.ParticleCount(), 5);
    EXPECT_EQ(second.SolverIndex(0), 0);
    EXPECT_EQ(solver.Colours()[2], Colour(1, 0, 0, 1));
    EXPECT_NEAR(second.GetParticlePosition(0).z, 3, 1e-4f);
}

// The worst the level allows: the player walks up to 25 units from the
// pump holding the end of a 12-unit hose, at any pace, turning anywhere,
// and the handle may jump (a teleport, a frame hitch). The rope must stay
// finite, inside the solver's bounds and under its speed limit throughout,
// and come back to its length once the handle returns.
TEST_F(RopeTest, StaysFiniteAndBoundedUnderRandomHandlePaths) {
    Floor floor;
    solver.SetCollisionQuery(&floor);
    solver.SetGravity({0, -100, 0});  // what the game's hoses use
    solver.SetBoundsRadius(60);
    Rope& rope = MakeRope("Rope", 12, 48, {0, 0.5f, 0});
    pump.GetTransform().SetPosition({0, 0.5f, 0});
    handle.GetTransform().SetPosition({12, 0.5f, 0});
    Attach(rope, 0, &pump.GetTransform());
    Attach(rope, 1, &handle.GetTransform());

    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1, 1);
        Vector3 at{12, 0.5f, 0};
        for (int frame = 0; frame < 400; ++frame) {
            // Mostly walking (up to 12 units/s), sometimes a jump anywhere in
            // the radius, sometimes out to its very edge.
            const float pick = unit(random);
            if (pick > 0.97f) at = Vector3{unit(random), 0, unit(random)}.Normalised() * 25.0f;
            else if (pick > 0.94f) at = Vector3{unit(random) * 25, std::fabs(unit(random)) * 5, unit(random) * 25};
            else at += Vector3{unit(random), 0, unit(random)} * 0.2f;
            at = Vector3::ClampMagnitude(at, 25.0f);
            handle.GetTransform().SetPosition(at);
            solver.SetCollisionsEnabled(frame % 100 < 50);
            solver.Step(1.0f / 60);
            for (int i = 0; i < rope.ParticleCount(); ++i) {
                const Vector3 p = solver.Positions()[static_cast<size_t>(i)];
                const Vector3 v = solver.Velocities()[static_cast<size_t>(i)];
                ASSERT_TRUE(Finite(p) && Finite(v)) << "seed " << seed << " frame " << frame << " particle " << i;
                ASSERT_LE(p.Length(), solver.BoundsRadius() + 1e-3f) << "seed " << seed << " frame " << frame;
                ASSERT_LE(v.Length(), solver.MaxSpeed() + 1e-3f) << "seed " << seed << " frame " << frame;
            }
            // Both ends stay where they are held.
            ASSERT_NEAR(Vector3::Distance(rope.GetParticlePosition(0), pump.GetTransform().Position()), 0, 1e-3f);
            ASSERT_NEAR(Vector3::Distance(rope.GetParticlePosition(47), at), 0, 1e-3f);
        }
    }
    // Brought back within reach, the hose hangs at its own length again.
    handle.GetTransform().SetPosition({6, 0.5f, 0});
    solver.SetCollisionsEnabled(true);
    for (int i = 0; i < 600; ++i) solver.Step(1.0f / 60);
    EXPECT_NEAR(rope.CurrentLength(), 12, 1.5f);
}

// Garbage written into the lists from outside (or a target gone wild) is
// repaired at the next step instead of spreading through the rope.
TEST_F(RopeTest, RepairsNonFiniteStateInsteadOfSpreadingIt) {
    Rope& rope = MakeRope("Rope", 6, 7);
    pump.GetTransform().SetPosition({0, 5, 0});
    Attach(rope, 0, &pump.GetTransform());
    handle.GetTransform().SetPosition({6, 5, 0});
    Attach(rope, 1, &handle.GetTransform());
    solver.Step(1.0f / 60);

    solver.Positions()[3] = {NAN, 0, 0};
    solver.Velocities()[4] = {INFINITY, 0, 0};
    solver.InverseMasses()[5] = NAN;
    handle.GetTransform().SetPosition({NAN, 1, 1});
    for (int i = 0; i < 10; ++i) solver.Step(1.0f / 60);
    for (int i = 0; i < rope.ParticleCount(); ++i) EXPECT_TRUE(Finite(rope.GetParticlePosition(i))) << i;
    solver.Step(NAN);
    solver.Step(-1);
    for (int i = 0; i < rope.ParticleCount(); ++i) EXPECT_TRUE(Finite(rope.GetParticlePosition(i))) << i;
}

}  // namespace
