#pragma once
// RopeSolver: the simulation of the ropes below it (hoses, cables). It owns
// the particles of every Rope in its subtree and moves them with a
// position-based scheme of our own: each step predicts positions from
// velocity and gravity, then runs a bounded number of passes over the
// ropes' distance constraints, the attachments' pins and (when switched on)
// the static colliders of the world, and derives the new velocities from
// the corrected positions.
//
// Space. Particle positions, velocities and gravity are in the solver
// object's local space; Rope and RopeAttachment convert from world space.
//
// On and off. The solver is a component: disabled, it does not step and the
// particles keep where they are (a hose that is still appearing). It steps
// once per fixed step in the physics-step phase; Step(dt) steps it by hand
// whether enabled or not (tests, benchmarks).
//
// Contract under abuse. However far an attachment pulls (a handle dragged
// 25 units from its pump on a 12-unit hose) and whatever a caller writes
// into the lists, a step leaves every particle finite, no faster than
// MaxSpeed() and within BoundsRadius() of the solver's origin: the distance
// constraints simply stay stretched. Non-finite positions or velocities
// found at the start of a step are put back to the last finite state (or
// the origin) at rest; non-finite attachment targets are ignored.
//
// Particle lists. Positions(), Velocities(), InverseMasses(),
// PrincipalRadii() and Colours() are the solver's own per-particle lists,
// indexed by solver index (a rope maps its own particle numbers to solver
// indices). Callers may write them; the renderer reads positions, radii
// and colours to draw each rope as a tube. An inverse mass of 0 pins a
// particle where it is.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

class Rope;
class RopeAttachment;

// How the solver asks the world about solid shapes. Once per step, for
// each free particle moving from `from` to `to` (world space) as a sphere
// of `radius`, the solver asks where it meets a static solid; the passes
// then keep the particle on the outer side of that contact plane (point,
// outward normal), so a hose lies on the ground and slides along walls.
// The physics world answers through PhysicsRopeQuery; tests give their own.
class RopeCollisionQuery {
public:
    virtual ~RopeCollisionQuery() = default;
    virtual bool FindContact(const Vector3& from, const Vector3& to, float radius, Vector3& point,
                             Vector3& normal) const = 0;
};

class RopeSolver : public Component {
public:
    static constexpr int MAX_ITERATIONS = 32;

    RopeSolver();
    ~RopeSolver() override;

    // Settings -------------------------------------------------------------
    const Vector3& Gravity() const { return m_gravity; }
    void SetGravity(const Vector3& gravity);
    bool CollisionsEnabled() const { return m_collisions; }
    void SetCollisionsEnabled(bool on) { m_collisions = on; }
    // Constraint passes per step, 1 to MAX_ITERATIONS.
    int Iterations() const { return m_iterations; }
    void SetIterations(int iterations);
    // Fraction of velocity lost per second, 0 (none) to 1.
    float Damping() const { return m_damping; }
    void SetDamping(float damping);
    float MaxSpeed() const { return m_maxSpeed; }
    void SetMaxSpeed(float speed);
    float BoundsRadius() const { return m_boundsRadius; }
    void SetBoundsRadius(float radius);
    // Where collisions are asked: the engine's physics world unless set;
    // null collides with nothing. Not owned: the caller keeps it alive
    // while it is set.
    void SetCollisionQuery(const RopeCollisionQuery* query) {
        m_query = query;
        m_querySet = true;
    }
    const RopeCollisionQuery* CollisionQuery() const { return m_query; }

    // Particles ------------------------------------------------------------
    int ParticleCount() const { return static_cast<int>(m_positions.size()); }
    std::vector<Vector3>& Positions() { return m_positions; }
    const std::vector<Vector3>& Positions() const { return m_positions; }
    std::vector<Vector3>& Velocities() { return m_velocities; }
    const std::vector<Vector3>& Velocities() const { return m_velocities; }
    std::vector<float>& InverseMasses() { return m_inverseMasses; }
    const std::vector<float>& InverseMasses() const { return m_inverseMasses; }
    std::vector<Vector4>& PrincipalRadii() { return m_radii; }
    const std::vector<Vector4>& PrincipalRadii() const { return m_radii; }
    std::vector<Colour>& Colours() { return m_colours; }
    const std::vector<Colour>& Colours() const { return m_colours; }
    const std::vector<Rope*>& Ropes() const { return m_ropes; }

    // World <-> solver space.
    Vector3 ToSolverSpace(const Vector3& world) const;
    Vector3 ToWorldSpace(const Vector3& local) const;

    // One step of `dt` seconds (ignored unless finite and above 0).
    void Step(float dt);

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnPhysicsStep() override;

private:
    friend class Rope;
    friend class RopeAttachment;

    // Ropes take a block of particles when they join and give it back when
    // they leave; the blocks of the ropes after it move down.
    int AddParticles(Rope& rope, int count);
    void RemoveRope(Rope& rope);
    void AddAttachment(RopeAttachment& attachment);
    void RemoveAttachment(RopeAttachment& attachment);

    void Sanitise();
    void Pin(std::vector<Vector3>& predicted, bool markPinned);
    void SolveDistances(std::vector<Vector3>& predicted) const;
    void FindContacts();
    void Collide(std::vector<Vector3>& predicted) const;
    void KeepInBounds(Vector3& p) const;

    Vector3 m_gravity{0, -9.81f, 0};
    bool m_collisions = true;
    int m_iterations = 8;
    float m_damping = 0.1f;
    float m_maxSpeed = 50.0f;
    float m_boundsRadius = 500.0f;
    const RopeCollisionQuery* m_query = nullptr;
    bool m_querySet = false;
    std::unique_ptr<RopeCollisionQuery> m_worldQuery;

    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_velocities;
    std::vector<float> m_inverseMasses;
    std::vector<Vector4> m_radii;
    std::vector<Colour> m_colours;
    Matrix4x4 m_toWorld;  // the solver's placement during one step
    Matrix4x4 m_toLocal;
    std::vector<Vector3> m_predicted;  // scratch of one step
    std::vector<char> m_hasContact;       // per particle, this step
    std::vector<Vector3> m_contactPoints;  // solver space
    std::vector<Vector3> m_contactNormals;
    std::vector<float> m_weights;      // inverse masses, 0 for pinned particles, of one step
    std::vector<Vector3> m_lastGood;   // positions after the last step, for repair
    std::vector<Rope*> m_ropes;
    std::vector<RopeAttachment*> m_attachments;
};

}  // namespace engine
