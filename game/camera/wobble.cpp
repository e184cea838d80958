/*
 * Turns an object's movement into two fading swing amounts for its material. Each frame the stored
 * wobble shrinks towards 0, is multiplied by one shared sine and handed to the material; only then
 * is the frame's movement measured and added, so it shows one frame later. lastPos and lastRot
 * carry the pose from frame to frame.
 */
#include "game/camera/wobble.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace OilField {

void Wobble::OnFirstFrame() {
    rend = GetComponent<engine::Renderer>();
    lastPos = GetTransform().Position();
    lastRot = GetTransform().EulerAngles();
}

void Wobble::OnUpdate() {
    engine::Renderer* renderer = rend.Get();
    if (!renderer) return;
    const float dt = GetEngine().GetTime().Delta();
    engine::Transform& own = GetTransform();

    time += dt;
    // With Recovery 1 and a frame of 0.02 s, 2% of the wobble goes; the clamp keeps a long frame
    // from carrying it past 0 to the other sign.
    const float settle = engine::Mathf::Clamp01(dt * Recovery);
    wobbleAmountToAddX = engine::Mathf::Lerp(wobbleAmountToAddX, 0, settle);
    wobbleAmountToAddZ = engine::Mathf::Lerp(wobbleAmountToAddZ, 0, settle);

    pulse = 2 * engine::Mathf::PI * WobbleSpeed;
    const float swing = std::sin(pulse * time);
    wobbleAmountX = wobbleAmountToAddX * swing;
    wobbleAmountZ = wobbleAmountToAddZ * swing;

    const std::shared_ptr<engine::Material>& material = renderer->GetMaterial();
    if (material) {
        material->SetFloat("_WobbleX", wobbleAmountX);
        material->SetFloat("_WobbleZ", wobbleAmountZ);
    }

    const engine::Vector3 position = own.Position();
    const engine::Vector3 euler = own.EulerAngles();
    // Velocity is a change per second: a frame without time has none to
    // measure (and dividing by it would poison every later frame).
    if (dt > 0) {
        velocity = (lastPos - position) / dt;
        angularVelocity = euler - lastRot;
        // With velocity.x at 0.5 and no turning, 0.5 * 0.03 = 0.015 is added; at 2 the product
        // 0.06 is cut to 0.03.
        wobbleAmountToAddX += engine::Mathf::Clamp((velocity.x + angularVelocity.z * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
        wobbleAmountToAddZ += engine::Mathf::Clamp((velocity.z + angularVelocity.x * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
        lastPos = position;
        lastRot = euler;
    }
}

void Wobble::Reflect(engine::Fields& f) {
    f("MaxWobble", MaxWobble);
    f("WobbleSpeed", WobbleSpeed);
    f("Recovery", Recovery);
}

}  // namespace OilField
