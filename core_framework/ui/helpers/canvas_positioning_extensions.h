#pragma once
// CanvasPositioningExtensions: positions on a canvas, relative to its
// centre, from world, screen and viewport positions, so UI can sit over
// things in the world.

#include "engine/math/vector.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace BRCore::UI {

class CanvasPositioningExtensions {
public:
    // Through the camera's viewport (the main camera when none is given);
    // zero without a camera.
    static engine::Vector3 WorldToCanvasPosition(const engine::Canvas& canvas, const engine::Vector3& worldPosition,
                                                 const engine::Camera* camera = nullptr);
    // Screen pixels; zero on a screen of no size.
    static engine::Vector3 ScreenToCanvasPosition(const engine::Canvas& canvas, const engine::Vector3& screenPosition);
    // (viewport - (0.5, 0.5)) times the canvas size; z is 0.
    static engine::Vector3 ViewportToCanvasPosition(const engine::Canvas& canvas,
                                                    const engine::Vector3& viewportPosition);
    // A random point of the main camera's view at depth 0, with z = zPos;
    // zero without a main camera.
    static engine::Vector3 GetRandomVisableWorldPoint(float zPos);
};

}  // namespace BRCore::UI
