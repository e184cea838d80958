/*
 * Adds three small turns to the object's local rotation every frame, scaled by the frame's length.
 */
#include "game/camera/rotate_flare_holder.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace OilField {

void RotateFlareHolder::OnUpdate() {
    const float dt = GetEngine().GetTime().Delta();
    engine::Transform& own = GetTransform();
    engine::Quaternion q = own.LocalRotation();
    // Each turn multiplies on the right, about axes the earlier ones have moved, so the order
    // matters.
    q = q * engine::Quaternion::AngleAxis(Y_DEGREES_PER_SECOND * dt, engine::Vector3::Up());
    q = q * engine::Quaternion::AngleAxis(X_DEGREES_PER_SECOND * dt, engine::Vector3::Right());
    q = q * engine::Quaternion::AngleAxis(Z_DEGREES_PER_SECOND * dt, engine::Vector3::Forward());
    own.SetLocalRotation(q);
}

}  // namespace OilField
