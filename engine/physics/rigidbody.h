#pragma once
// Rigidbody makes its object move under the physics world: dynamic bodies
// are integrated (gravity, forces, velocity, contacts with solid
// colliders); kinematic ones follow their transform and push dynamic ones
// without being pushed. The solid colliders on the same object form the
// body's shape; a trigger on the same object follows the body.
//
// Velocity and forces are read and written here between steps; the world
// takes them at the start of each fixed step and writes the results back
// (position, rotation, velocity) at its end. Constraints freeze movement
// along world axes or rotation about them: a character that walks on the
// ground freezes every rotation and its height.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

enum class ForceMode {
    FORCE,            // newtons, over the next step (mass matters)
    ACCELERATION,     // metres per second squared, over the next step
    IMPULSE,          // newton seconds, at once (mass matters)
    VELOCITY_CHANGE,  // metres per second, at once
};

namespace RigidbodyConstraints {
constexpr int NONE = 0;
constexpr int FREEZE_POSITION_X = 2;
constexpr int FREEZE_POSITION_Y = 4;
constexpr int FREEZE_POSITION_Z = 8;
constexpr int FREEZE_POSITION = 14;
constexpr int FREEZE_ROTATION_X = 16;
constexpr int FREEZE_ROTATION_Y = 32;
constexpr int FREEZE_ROTATION_Z = 64;
constexpr int FREEZE_ROTATION = 112;
constexpr int FREEZE_ALL = 126;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    // World-space velocity in metres per second. Axes frozen by the
    // constraints read and stay 0.
    Vector3 Velocity() const { return m_velocity; }
    void SetVelocity(const Vector3& velocity);
    // Degrees per second about each world axis.
    Vector3 AngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const Vector3& degreesPerSecond);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::FORCE);

    float Mass() const { return m_mass; }
    void SetMass(float mass) { m_mass = mass > 1e-4f ? mass : 1e-4f; }
    bool IsKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic) { m_isKinematic = kinematic; }
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }
    int Constraints() const { return m_constraints; }
    void SetConstraints(int constraints);
    float Drag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag < 0 ? 0 : drag; }
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag < 0 ? 0 : drag; }

    void Reflect(Fields& fields) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    Vector3 Constrained(const Vector3& v, int firstBit) const;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    int m_constraints = RigidbodyConstraints::NONE;

    Vector3 m_velocity{};
    Vector3 m_angularVelocity{};  // degrees per second
    Vector3 m_pendingForce{};     // newtons, for the next step
    Vector3 m_pendingImpulse{};   // newton seconds
};

}  // namespace engine
