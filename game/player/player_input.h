#pragma once
// PlayerInput: the joystick's controllable on the player. The joystick
// reports its offset; the input keeps it clamped to [-1, 1] on x (sideways)
// and z (forward), y always 0, and zero while no finger steers.
// IsUsingInput: the squared length is above INPUT_MIN.
//
// When created it takes the VirtualJoystick on its object; when the object
// has none it adds one whose factor makes a stick pushed to its reach
// (0.3 screen widths) a full push of 1, so a player is never left without
// steering. On its first frame it registers itself with the stick, stepped
// every frame.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "gameplay_toolkit/input/joy_controllable.h"

namespace BRGameplay {
class VirtualJoystick;
}

namespace OilField {

class PlayerInput : public engine::Component, public BRGameplay::IJoyControllable {
public:
    static constexpr float INPUT_MIN = 0.0001f;
    static constexpr float OFFSET_X_MIN = -1, OFFSET_X_MAX = 1, OFFSET_Z_MIN = -1, OFFSET_Z_MAX = 1;

    void OnCreated() override;
    void OnFirstFrame() override;

    void ControlChanged(engine::Vector2 offset) override;
    void ControlStart() override { m_input = {}; }
    void ControlStop() override { m_input = {}; }
    engine::Vector3 GetInput() const { return m_input; }
    bool IsUsingInput() const { return m_input.SqrLength() > INPUT_MIN; }
    BRGameplay::VirtualJoystick* Joystick() const { return m_virtualJoystick.Get(); }

private:
    engine::Ref<BRGameplay::VirtualJoystick> m_virtualJoystick;
    engine::Vector3 m_input{};
};

}  // namespace OilField
