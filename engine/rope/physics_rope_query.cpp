/*
 * Turns a particle's move into one ray against static, non-trigger colliders on the chosen layers
 * and reports the hit as a contact.
 */
#include "engine/rope/physics_rope_query.h"

#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {

bool PhysicsRopeQuery::FindContact(const Vector3& from, const Vector3& to, float radius, Vector3& point,
                                   Vector3& normal) const {
    const Vector3 move = to - from;
    const float length = move.Length();
    Vector3 direction = Vector3::Down();
    float reach = radius * 2 + 1e-3f;
    // A shorter or non-finite move has no usable direction and keeps the downward ray, 0.201 long
    // for radius 0.1.
    if (std::isfinite(length) && length > 1e-5f) {
        direction = move / length;
        reach = length + radius + 1e-3f;
    }
    QueryFilter filter;
    filter.layerMask = m_layerMask;
    filter.staticOnly = true;
    filter.triggers = false;
    RaycastHit hit;
    if (!m_world.Raycast(from, direction, reach, hit, filter)) return false;
    point = hit.point;
    normal = hit.normal;
    return true;
}

}  // namespace engine
