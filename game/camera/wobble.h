#pragma once
// Wobble: liquid slosh for a container's material. Moving or turning the
// object adds wobble, which then swings (sine of WobbleSpeed Hz) and
// settles back towards rest at rate Recovery. The material reads the result
// as its "_WobbleX" and "_WobbleZ" floats; without a renderer (taken at the
// first frame) nothing happens.
//
// A frame without scaled time (paused) adds nothing and keeps the last
// movement, so a pause never turns the values into NaN.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Renderer;
}

namespace OilField {

class Wobble : public engine::Component {
public:
    float WobbleAmountX() const { return wobbleAmountX; }
    float WobbleAmountZ() const { return wobbleAmountZ; }
    float WobbleAmountToAddX() const { return wobbleAmountToAddX; }
    float WobbleAmountToAddZ() const { return wobbleAmountToAddZ; }

    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;

    // Field names as the scene data spells them.
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1.0f;
    float Recovery = 1.0f;

private:
    engine::Ref<engine::Renderer> rend;
    engine::Vector3 lastPos;
    engine::Vector3 velocity;
    engine::Vector3 lastRot;
    engine::Vector3 angularVelocity;
    float wobbleAmountX = 0;
    float wobbleAmountZ = 0;
    float wobbleAmountToAddX = 0;
    float wobbleAmountToAddZ = 0;
    float pulse = 0;
    float time = 0.5f;
};

}  // namespace OilField
