#pragma once
// TouchArea: a full-screen touch surface. A finger going down on it raises
// the static Input event with DOWN, its lifting raises UP; the joystick and
// the game screen listen. The object needs a graphic that catches pointers
// (a NonDrawingGraphic for an invisible surface).
//
//   multi-touch (default)  every finger down raises DOWN, every finger up
//                          raises UP and clears the open press
//   single-touch           one finger at a time, by pointer id: downs while
//                          a press is open and ups of other fingers are
//                          ignored
//
// s_pressed (a press is open) is shared by every touch area. With
// m_workInScreenTransition on, an open press also ends when the primary
// finger lifts anywhere (once; the switch then turns itself off), for a
// press that began on a surface that went away during a screen change.
// Disabling or destroying the surface with a press open raises UP and
// clears the press, so the next surface starts free.
//
// Presses come from the UI event system, so a pop-up covering the surface
// keeps them away. The lift watch reads the engine's pointer, not the
// input controller: an end of a press must never be held back by a pop-up,
// or whatever it steers would stay pressed.

#include "core_framework/events/hub_event.h"
#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace BRGameplay {

class TouchArea : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    enum class PressType : int32_t { DOWN = 0, UP = 1 };
    using InputEvent = BRCore::HubEvent<TouchArea, PressType>;
    static inline InputEvent Input;
    static void SendInputEvent(PressType press);
    // Whether a press is open on any touch area.
    static bool IsPressed() { return s_pressed; }

    void Reflect(engine::Fields& f) override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    bool SupportMultiTouch() const { return m_supportMultiTouch; }
    void SetSupportMultiTouch(bool on) { m_supportMultiTouch = on; }
    bool WorkInScreenTransition() const { return m_workInScreenTransition; }
    void SetWorkInScreenTransition(bool on) { m_workInScreenTransition = on; }

private:
    void EndPress();

    static inline bool s_pressed = false;
    bool m_workInScreenTransition = false;
    bool m_supportMultiTouch = true;
    int m_lastTouchID = -1;
};

}  // namespace BRGameplay
