#pragma once
// CameraUtils: fitting a perspective camera to a set of objects or boxes,
// and telling tall phones from ordinary ones.

#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace BRGameplay {

class CameraUtils {
public:
    static constexpr float STANDARD_ASPECT = 1.8f;

    // Screen height / width above STANDARD_ASPECT.
    static bool PlayingOnLargeDevice();
    // Grows a box from `origin` (zero size) around each object's position, or
    // each box, and moves the camera to see it all.
    static void PositionCamera(engine::Camera& camera, const std::vector<engine::SceneObject*>& gameObjects,
                               const engine::Vector3& origin, float paddingValue = 0);
    static void PositionCamera(engine::Camera& camera, const std::vector<engine::Bounds>& bounds,
                               const engine::Vector3& origin, float paddingValue = 0);
    // Backs the camera away from the box centre along its forward until the
    // padded box fits both the vertical and the horizontal field of view.
    static void MoveToPositionToRenderBounds(engine::Camera& camera, float paddingValue, const engine::Bounds& bound);
    // The distance MoveToPositionToRenderBounds places the camera at.
    static float DistanceToRenderBounds(const engine::Camera& camera, float paddingValue, const engine::Bounds& bound);
};

}  // namespace BRGameplay
