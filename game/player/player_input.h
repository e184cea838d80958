#pragma once
// PlayerInput: the joystick's controllable on the player. The joystick
// reports its offset; the input keeps it clamped to [-1, 1] on x (sideways)
// and z (forward), y always 0, and zero while no finger steers.
// IsUsingInput: the squared length is above INPUT_MIN.

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace OilField {

class PlayerInput : public engine::Component {
public:
    static constexpr float INPUT_MIN = 0.0001f;
    static constexpr float OFFSET_X_MIN = -1, OFFSET_X_MAX = 1, OFFSET_Z_MIN = -1, OFFSET_Z_MAX = 1;

    void ControlChanged(engine::Vector2 offset);
    void ControlStart() { m_input = {}; }
    void ControlStop() { m_input = {}; }
    engine::Vector3 GetInput() const { return m_input; }
    bool IsUsingInput() const { return m_input.SqrLength() > INPUT_MIN; }

private:
    engine::Vector3 m_input{};
};

}  // namespace OilField
