#pragma once
// RotateFlareHolder: keeps a gas flare turning, in its own space, by -60°
// about y, then -30° about x, then -12° about z per second of scaled time.

#include "engine/core/component.h"

namespace OilField {

class RotateFlareHolder : public engine::Component {
public:
    static constexpr float Y_DEGREES_PER_SECOND = -60.0f;
    static constexpr float X_DEGREES_PER_SECOND = -30.0f;
    static constexpr float Z_DEGREES_PER_SECOND = -12.0f;

    void OnUpdate() override;
};

}  // namespace OilField
