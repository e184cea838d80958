/*
 * Turns the shared touch events and the primary pointer into start, offset and stop calls on one
 * receiver, with optional visuals drawn at the press origin. OnInput opens a press, UpdateJoystick
 * reports it from either the frame or the physics callback, and EndPress closes it for release,
 * disable and destroy alike. The origin is the state that ties these together: offsets are
 * measured from it and the visuals are placed on it.
 */
#include "gameplay_toolkit/input/virtual_joystick.h"

#include "core_framework/ui/helpers/canvas_positioning_extensions.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "gameplay_toolkit/helpers/interface_ref.h"

namespace BRGameplay {

void VirtualJoystick::Reflect(engine::Fields& f) {
    f("m_followDistance", m_followDistance);
    f("m_deadZone", m_deadZone);
    f("m_factor", m_factor);
    f("m_canvas", m_canvas);
    f("m_controllable", m_controllable);
    f("m_uiVisuals", m_uiVisuals);
    f("m_useFixedUpdate", m_useFixedUpdate);
}

void VirtualJoystick::OnEnabled() {
    m_inputToken = TouchArea::Input.Add([this](TouchArea::PressType press) { OnInput(press); }, *this);
}

void VirtualJoystick::OnFirstFrame() {
    // A controllable that was loaded from the fields or registered before the first frame wins
    // over one found on the same object.
    if (m_controllable) return;
    if (auto* own = GetComponent<IJoyControllable>()) m_controllable = InterfaceRef(own, *this);
}

void VirtualJoystick::OnDisabled() {
    TouchArea::Input.Remove(m_inputToken);
    m_inputToken = {};
    EndPress();
}

void VirtualJoystick::OnDestroyed() { EndPress(); }

void VirtualJoystick::EndPress() {
    // The state is cleared before the receiver is called, so a nested EndPress from ControlStop
    // returns at the guard, and the receiver already sees IsPressed as false.
    const bool wasPressed = m_mouseDown;
    m_mouseDown = false;
    m_moving = false;
    if (!wasPressed) return;
    UIVisualHide();
    if (IJoyControllable* c = m_controllable.Get()) c->ControlStop();
}

void VirtualJoystick::RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate) {
    m_controllable = InterfaceRef(controllable, *this);
    m_useFixedUpdate = useFixedUpdate;
}

void VirtualJoystick::DeregisterControllble() { m_controllable = {}; }

void VirtualJoystick::RegisterUIVisuals(engine::SceneObject* uiVIsual) {
    m_uiVisuals = engine::Ref<engine::SceneObject>(uiVIsual);
    if (!uiVIsual) return;
    if (auto* canvas = uiVIsual->GetComponentInParent<engine::Canvas>(true)) m_canvas = engine::Ref<engine::Canvas>(canvas);
    // Visuals that arrive in the middle of a press appear at once at the current origin; otherwise
    // they stay hidden until the next DOWN.
    if (m_mouseDown) UIVisualSet();
    else uiVIsual->SetActive(false);
}

engine::Vector3 VirtualJoystick::PointerPosition() const {
    const engine::Vector2 p = GetEngine().GetSubsystem<engine::PointerInput>().PrimaryPosition();
    return {p.x, p.y, 0.0f};
}

float VirtualJoystick::ScreenWidth() const {
    return static_cast<float>(GetEngine().GetSubsystem<engine::Display>().Width());
}

void VirtualJoystick::OnInput(TouchArea::PressType press) {
    IJoyControllable* controllable = m_controllable.Get();
    if (!controllable) return;
    if (press == TouchArea::PressType::DOWN) {
        if (m_mouseDown) return;
        // Set before ControlStart, so a DOWN raised from inside that call is ignored.
        m_mouseDown = true;
        controllable->ControlStart();
        m_initialMousePress = PointerPosition();
        UIVisualSet();
    } else {
        EndPress();
    }
}

void VirtualJoystick::ResetStickPosition() {
    // The zero replaces the last reported offset. m_moving is left alone, so a stick that has
    // already passed the dead zone goes on reporting even small offsets from the new origin.
    if (IJoyControllable* c = m_controllable.Get()) c->ControlChanged({0.0f, 0.0f});
    m_initialMousePress = PointerPosition();
    if (m_mouseDown) UIVisualSet();
}

void VirtualJoystick::UIVisualSet() {
    engine::SceneObject* visuals = m_uiVisuals.Get();
    if (!visuals) return;
    visuals->SetActive(true);
    if (engine::Canvas* canvas = m_canvas.Get()) {
        const engine::Vector3 p = BRCore::UI::CanvasPositioningExtensions::ScreenToCanvasPosition(*canvas, m_initialMousePress);
        visuals->GetTransform().SetLocalPosition({p.x, p.y, 0.0f});
    }
}

void VirtualJoystick::UIVisualHide() {
    if (engine::SceneObject* visuals = m_uiVisuals.Get()) visuals->SetActive(false);
}

void VirtualJoystick::OnUpdate() {
    if (!m_useFixedUpdate) UpdateJoystick();
}

void VirtualJoystick::OnPhysicsStep() {
    if (m_useFixedUpdate) UpdateJoystick();
}

void VirtualJoystick::UpdateJoystick() {
    IJoyControllable* controllable = m_controllable.Get();
    if (!m_mouseDown || !controllable) return;
    const float width = ScreenWidth();
    if (width <= 0) return;
    const engine::Vector3 pointer = PointerPosition();
    // Both axes are divided by the width, so equal pixel distances give equal offsets horizontally
    // and vertically.
    engine::Vector3 offset = (pointer - m_initialMousePress) / width;
    const float length = offset.Length();
    if (length > m_deadZone) m_moving = true;
    else if (!m_moving) return;
    // With a width of 1000, a follow distance of 0.3, the origin at x 100 and the pointer at x
    // 600, the offset 0.5 is cut to 0.3 and the origin moves to 600 - 300 = 300. A finger that
    // then rests keeps giving about 0.3, and one that turns back shortens the offset at once.
    if (length > m_followDistance) {
        const engine::Vector3 direction = offset / length;
        offset = direction * m_followDistance;
        m_initialMousePress = pointer - direction * (m_followDistance * width);
        UIVisualSet();
    }
    controllable->ControlChanged({offset.x * m_factor, offset.y * m_factor});
}

}  // namespace BRGameplay
