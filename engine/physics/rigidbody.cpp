/*
 * Holds a body's settings and motion between physics steps and registers it with PhysicsWorld
 * while enabled. The setters filter velocities through Constrained before storing them. Forces
 * either change the velocity at once or gather in m_pendingForce.
 */
#include "engine/physics/rigidbody.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

Vector3 Rigidbody::Constrained(const Vector3& v, int firstBit) const {
    // Position bits are 1..3, rotation bits 4..6; firstBit 0 or 3 picks one set.
    Vector3 out = v;
    if (m_constraints & (2 << firstBit)) out.x = 0;
    // With firstBit 3, 4 << 3 is 32, FREEZE_ROTATION_Y.
    if (m_constraints & (4 << firstBit)) out.y = 0;
    if (m_constraints & (8 << firstBit)) out.z = 0;
    return out;
}

void Rigidbody::SetVelocity(const Vector3& velocity) { m_velocity = Constrained(velocity, 0); }

void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
    m_angularVelocity = Constrained(degreesPerSecond, 3);
}

void Rigidbody::SetConstraints(int constraints) {
    m_constraints = constraints & RigidbodyConstraints::FREEZE_ALL;
    // Filters the stored velocities again, so a newly frozen axis loses its motion now.
    m_velocity = Constrained(m_velocity, 0);
    m_angularVelocity = Constrained(m_angularVelocity, 3);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (m_isKinematic) return;
    switch (mode) {
        case ForceMode::FORCE: m_pendingForce += force; break;
        // Uses the mass at the time of the call; a later SetMass does not rescale it.
        case ForceMode::ACCELERATION: m_pendingForce += force * m_mass; break;
        // With mass 2, an impulse of 10 adds 5 to the velocity.
        case ForceMode::IMPULSE: SetVelocity(m_velocity + force / m_mass); break;
        case ForceMode::VELOCITY_CHANGE: SetVelocity(m_velocity + force); break;
    }
}

void Rigidbody::Reflect(Fields& f) {
    f("m_mass", m_mass);
    f("m_drag", m_drag);
    f("m_angularDrag", m_angularDrag);
    f("m_useGravity", m_useGravity);
    f("m_isKinematic", m_isKinematic);
    f("m_constraints", m_constraints);
}

void Rigidbody::OnEnabled() { GetEngine().GetSubsystem<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisabled() {
    if (auto* world = GetEngine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace engine
