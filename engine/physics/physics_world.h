#pragma once
// PhysicsWorld is the engine's physics: every enabled collider and
// rigidbody of one Engine, simulated by Bullet in the fixed step (after
// the components' physics-step hooks). Nothing outside this folder sees a
// Bullet type.
//
// Each fixed step:
//   1. transforms moved by game code are taken over (a moved static
//      collider, a teleported body), changed shapes are rebuilt;
//   2. the bodies are integrated and their contacts with solid colliders
//      resolved (a walk into a wall stops at the wall);
//   3. bodies' positions, rotations and velocities are written back;
//   4. trigger overlaps are found and the changes sent: OnTriggerEnter /
//      OnTriggerExit to every component of both objects, exits before
//      enters, in the order the colliders were added.
// A trigger pair fires only when one of the two objects has a Rigidbody
// and their layers meet (see CollisionMatrix). Disabling or destroying a
// collider, or deactivating its object, sends the exit of each pair it
// was in at once, and only once.
//
// The same colliders, inputs and frame times give the same results, run
// after run: the step is single-threaded and everything is visited in the
// order it was added.
//
// Queries (raycasts, sphere overlaps) see the world as the transforms are
// now: moved colliders are taken over before answering.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/math/vector.h"
#include "engine/physics/collision_matrix.h"

namespace engine {

class Collider;
class Engine;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0.0f;
};

// Which colliders a query sees.
struct QueryFilter {
    uint32_t layerMask = 0xffffffffu;
    bool triggers = false;    // triggers too
    bool staticOnly = false;  // only colliders without a Rigidbody
};

class PhysicsWorld : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::PHYSICS; }
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    CollisionMatrix& Matrix() { return m_matrix; }
    const CollisionMatrix& Matrix() const { return m_matrix; }
    // Applies a settings file (layers, matrix, gravity); false with the
    // reason when the file is bad, and nothing changes.
    bool ApplySettings(const PhysicsSettings& settings, std::string* error = nullptr);
    Vector3 Gravity() const { return m_gravity; }
    void SetGravity(const Vector3& gravity);

    // The nearest collider the ray meets within maxDistance. A ray that
    // starts inside a shape does not see that shape.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 const QueryFilter& filter = {});
    // Every collider that overlaps the sphere, in the order they were added.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, const QueryFilter& filter = {});
    // Whether Bullet finds the two colliders overlapping where they stand now.
    bool Overlaps(const Collider& a, const Collider& b);

    // Takes over moved transforms and changed shapes now (the step and the
    // queries do this themselves).
    void SyncTransforms();
    // Colliders taking part (enabled, with a shape).
    size_t ColliderCount() const;
    // Trigger pairs overlapping after the last step.
    size_t TriggerPairCount() const;

    void OnPhysics(Engine& engine, float fixedDelta) override;

    // Called by colliders and rigidbodies as they are enabled and disabled.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    // The Bullet side, opaque outside physics_world.cpp.
    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    CollisionMatrix m_matrix;
    Vector3 m_gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
