#pragma once
// PhysicsRopeQuery: rope collisions against the physics world's static
// solids (colliders without a Rigidbody, triggers left out). A particle's
// move is cast as a ray from where it was, lengthened by its radius (and
// downwards by twice its radius for a particle at rest, so a hose lying on
// the ground keeps its contact); the first solid hit gives the contact.
// A particle that starts a step inside a solid is not seen by the ray and
// passes through it.

#include <cstdint>

#include "engine/rope/rope_solver.h"

namespace engine {

class PhysicsWorld;

class PhysicsRopeQuery : public RopeCollisionQuery {
public:
    explicit PhysicsRopeQuery(PhysicsWorld& world, uint32_t layerMask = 0xffffffffu)
        : m_world(world), m_layerMask(layerMask) {}
    bool FindContact(const Vector3& from, const Vector3& to, float radius, Vector3& point,
                     Vector3& normal) const override;

private:
    PhysicsWorld& m_world;
    uint32_t m_layerMask;
};

}  // namespace engine
