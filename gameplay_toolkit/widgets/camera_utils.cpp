/*
 * Frames a box with a perspective camera, and tests the screen's height against its width. Both
 * PositionCamera overloads grow one box and hand it to MoveToPositionToRenderBounds, which asks
 * DistanceToRenderBounds how far back to stand. The camera's rotation and field of view are read
 * but not changed, so the caller aims it first.
 */
#include "gameplay_toolkit/widgets/camera_utils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/display.h"

namespace BRGameplay {

bool CameraUtils::PlayingOnLargeDevice() {
    engine::Display* d = engine::Display::Current();
    // Without a display or a positive width the answer is false, which also keeps the division
    // from a zero. 1920 / 1080 = 1.78 is false, 2340 / 1080 = 2.17 is true.
    if (!d || d->Width() <= 0) return false;
    return static_cast<float>(d->Height()) / static_cast<float>(d->Width()) > STANDARD_ASPECT;
}

void CameraUtils::PositionCamera(engine::Camera& camera, const std::vector<engine::SceneObject*>& gameObjects,
                                 const engine::Vector3& origin, float paddingValue) {
    engine::Bounds box{origin, {}};
    // Only positions count, not the objects' extents, so the padding has to cover their size. Null
    // entries are skipped.
    for (const engine::SceneObject* o : gameObjects)
        if (o) box.Encapsulate(o->GetTransform().Position());
    MoveToPositionToRenderBounds(camera, paddingValue, box);
}

void CameraUtils::PositionCamera(engine::Camera& camera, const std::vector<engine::Bounds>& bounds,
                                 const engine::Vector3& origin, float paddingValue) {
    engine::Bounds box{origin, {}};
    for (const engine::Bounds& b : bounds) box.Encapsulate(b);
    MoveToPositionToRenderBounds(camera, paddingValue, box);
}

float CameraUtils::DistanceToRenderBounds(const engine::Camera& camera, float paddingValue, const engine::Bounds& bound) {
    const engine::Vector3 size = bound.Size();
    const float tanHalfVertical = std::tan(camera.FieldOfView() * engine::Mathf::DEG2RAD * 0.5f);
    // The horizontal half-angle's tangent is the vertical one's times the
    // aspect; multiplying the angle itself by the aspect (as this once did)
    // framed wide boxes wrongly.
    const float tanHalfHorizontal = tanHalfVertical * camera.Aspect();
    // With size.x 4, padding 1 and a tangent of 0.5: (2 + 4) / 2 / 0.5 = 6 units back.
    const float byWidth = tanHalfHorizontal > 0 ? (2 * paddingValue + size.x) / 2 / tanHalfHorizontal : 0.0f;
    const float byHeight = tanHalfVertical > 0 ? (2 * paddingValue + size.y) / 2 / tanHalfVertical : 0.0f;
    return std::max(byWidth, byHeight);
}

void CameraUtils::MoveToPositionToRenderBounds(engine::Camera& camera, float paddingValue, const engine::Bounds& bound) {
    const float distance = DistanceToRenderBounds(camera, paddingValue, bound);
    engine::Transform& t = camera.GetTransform();
    t.SetPosition(bound.centre - t.Forward() * distance);
}

}  // namespace BRGameplay
