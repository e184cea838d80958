/*
 * Decides whether an object overlaps others in a list, running the cheap distance test before the
 * collider lookup and the penetration query. The answer is true at the first overlap and false
 * when the list runs out. Colliders that are not convex are logged and never reach the query.
 */
#include "gameplay_toolkit/helpers/collision_helper.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"

namespace BRGameplay {

namespace {
bool Testable(const engine::Collider& collider) {
    if (collider.IsConvex()) return true;
    engine::Log::Warning("Overlapping will happen. " + collider.GetObject().Name() + " needs a convex mesh collider");
    return false;
}
}  // namespace

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(const engine::SceneObject& target,
                                                           const std::vector<engine::Ref<engine::SceneObject>>& objectsToCheck,
                                                           float distance) {
    const engine::Collider* own = target.GetComponent<engine::Collider>();
    if (!own) return true;
    const engine::Transform& ownTransform = target.GetTransform();
    const engine::Vector3 ownPosition = ownTransform.Position();
    // Squared to compare with SqrLength without a square root. The default distance overflows to
    // infinity here, so every finite squared distance passes.
    const float limit = distance * distance;
    bool ownTestable = true;
    bool ownChecked = false;
    for (const auto& ref : objectsToCheck) {
        const engine::SceneObject* other = ref.Get();
        if (!other || other == &target) continue;
        const engine::Transform& otherTransform = other->GetTransform();
        if (!((otherTransform.Position() - ownPosition).SqrLength() < limit)) continue;
        const engine::Collider* collider = other->GetComponent<engine::Collider>();
        if (!collider) continue;
        // The target's own collider is tested only when a near object has a collider, and the flag
        // keeps its warning to one per call.
        if (!ownChecked) {
            ownTestable = Testable(*own);
            ownChecked = true;
        }
        if (!ownTestable) return false;
        if (!Testable(*collider)) continue;
        if (engine::Physics::ComputePenetration(*own, ownPosition, ownTransform.Rotation(), *collider,
                                                otherTransform.Position(), otherTransform.Rotation()))
            return true;
    }
    return false;
}

}  // namespace BRGameplay
