/*
 * Turns pointer callbacks, a lift watch and the component's own shutdown into DOWN and UP on one
 * static event. The shared flag changes before each event goes out, so a listener that asks
 * IsPressed while handling it already sees the new state.
 */
#include "gameplay_toolkit/input/touch_area.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"

namespace BRGameplay {

void TouchArea::SendInputEvent(PressType press) { Input.Send(press); }

void TouchArea::Reflect(engine::Fields& f) {
    f("m_workInScreenTransition", m_workInScreenTransition);
    f("m_supportMultiTouch", m_supportMultiTouch);
}

void TouchArea::OnPointerDown(const engine::PointerEventData& data) {
    if (!m_supportMultiTouch) {
        // Returning before the id is stored keeps the id of the finger that opened the press,
        // which OnPointerUp compares against.
        if (s_pressed) return;
        m_lastTouchID = data.pointerId;
    }
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(const engine::PointerEventData& data) {
    if (!m_supportMultiTouch) {
        if (data.pointerId != m_lastTouchID) return;
        m_lastTouchID = -1;  // its press is over: a second up of it is not another release
    }
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::OnUpdate() {
    if (!m_workInScreenTransition || !s_pressed) return;
    if (!GetEngine().GetSubsystem<engine::PointerInput>().GetPointerUp(0)) return;
    m_workInScreenTransition = false;
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::EndPress() {
    // Disabling and then destroying an area raises one UP, since the first call clears the flag.
    if (!s_pressed) return;
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::OnDisabled() { EndPress(); }

void TouchArea::OnDestroyed() { EndPress(); }

}  // namespace BRGameplay
