#pragma once
// CollisionHelper: overlap checks for spawners that must not place an
// object into another one.

#include <limits>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace BRGameplay {

class CollisionHelper {
public:
    // True when `target` has no collider (it cannot be checked, so it is not
    // safe to place). Otherwise true at the first other live object of the
    // list whose position is closer than `distance` and whose collider
    // overlaps the target's at their current poses. A non-convex mesh
    // collider cannot be tested: it is skipped with a log line.
    static bool DoesIntersectWithOtherSpawnedObjects(const engine::SceneObject& target,
                                                     const std::vector<engine::Ref<engine::SceneObject>>& objectsToCheck,
                                                     float distance = std::numeric_limits<float>::max());
};

}  // namespace BRGameplay
