/*
 * Picks random points for a sphere collider or a box, drawing from the random source passed in.
 */
#include "gameplay_toolkit/helpers/collider_extension.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace BRGameplay {

engine::Vector3 ColliderExtension::RandomPointInSphere(const engine::SphereCollider& col, engine::Random& random) {
    const engine::Transform& t = col.GetTransform();
    // With radius 2 and local x scale 3, the point lies at most 6 units from the object's
    // position.
    return t.Position() + random.InsideUnitSphere() * col.Radius() * t.LocalScale().x;
}

engine::Vector3 ColliderExtension::RandomPointInBounds(const engine::Bounds& bounds, engine::Random& random) {
    const engine::Vector3 lo = bounds.Min(), hi = bounds.Max();
    return {random.Range(lo.x, hi.x), random.Range(lo.y, hi.y), random.Range(lo.z, hi.z)};
}

}  // namespace BRGameplay
