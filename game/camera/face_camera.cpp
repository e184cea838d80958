/*
 * Turns an object every frame so that its forward points horizontally away from the camera that
 * the first frame looked up.
 */
#include "game/camera/face_camera.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace OilField {

void FaceCamera::OnFirstFrame() {
    for (engine::Camera* c : GetEngine().FindAll<engine::Camera>())
        if (c->IsActiveAndEnabled() && c->GetObject().CompareTag(engine::Camera::MAIN_CAMERA_TAG)) {
            m_mainCamera = c;
            break;
        }
}

void FaceCamera::OnUpdate() {
    engine::Camera* camera = m_mainCamera.Get();
    if (!camera) return;
    engine::Transform& own = GetTransform();
    const engine::Vector3 d = camera->GetTransform().Position() - own.Position();
    // Zeroing y keeps the object upright: with it at the origin and the camera at (3, 5, 4),
    // forward becomes (-3, 0, -4).
    const engine::Vector3 forward{-d.x, 0, -d.z};
    if (forward.SqrLength() < 1e-10f) return;
    own.SetForward(forward);
}

}  // namespace OilField
