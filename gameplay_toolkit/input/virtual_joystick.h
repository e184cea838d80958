#pragma once
// VirtualJoystick: the floating on-screen stick, on the object it steers.
// It listens to TouchArea::Input while enabled:
//
//   DOWN   (with a controllable, no press open) ControlStart; the origin is
//          the primary pointer; the visuals show at the origin
//   step   (every frame, or every physics step when registered so) offset =
//          (pointer - origin) / screen width. Nothing is reported until it
//          is longer than m_deadZone once; from then on it is reported every
//          step until the press ends, times m_factor. Longer than
//          m_followDistance, it is cut to that length and the origin moves
//          to pointer - direction * m_followDistance * width: the stick
//          follows the finger, and so do the visuals.
//   UP     ControlStop; visuals hidden
//
// Every press gets exactly one ControlStop: by UP, or by disabling or
// destroying the stick while it is pressed. A second DOWN while a press is
// open (another finger on a multi-touch surface) does not restart the
// stick, and an UP with no press open is ignored.
//
// Positions are screen pixels, origin bottom left; offsets are in screen
// widths. The visuals (any UI object, usually on the game screen) are placed
// on their canvas at the origin; RegisterUIVisuals also takes that canvas.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "gameplay_toolkit/input/joy_controllable.h"
#include "gameplay_toolkit/input/touch_area.h"

namespace engine {
class Canvas;
class SceneObject;
}  // namespace engine

namespace BRGameplay {

class VirtualJoystick : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    void RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate = false);
    void DeregisterControllble();
    void RegisterUIVisuals(engine::SceneObject* uiVIsual);
    // Reports a zero offset and moves the origin to the current pointer.
    void ResetStickPosition();
    void UIVisualSet();
    void UIVisualHide();
    // One step of the stick (see above).
    void UpdateJoystick();

    IJoyControllable* Controllable() const { return m_controllable.Get(); }
    engine::SceneObject* UIVisuals() const { return m_uiVisuals.Get(); }
    bool IsPressed() const { return m_mouseDown; }
    bool IsMoving() const { return m_moving; }
    engine::Vector3 Origin() const { return m_initialMousePress; }
    float FollowDistance() const { return m_followDistance; }
    float DeadZone() const { return m_deadZone; }
    void SetFactor(float factor) { m_factor = factor; }

private:
    void OnInput(TouchArea::PressType press);
    void EndPress();
    engine::Vector3 PointerPosition() const;
    float ScreenWidth() const;

    float m_followDistance = 0.3f;
    float m_deadZone = 0.05f;
    float m_factor = 1.0f;
    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<IJoyControllable> m_controllable;
    engine::Ref<engine::SceneObject> m_uiVisuals;
    bool m_mouseDown = false;
    engine::Vector3 m_initialMousePress{};
    bool m_moving = false;
    bool m_useFixedUpdate = false;
    engine::EventToken m_inputToken;
};

}  // namespace BRGameplay
