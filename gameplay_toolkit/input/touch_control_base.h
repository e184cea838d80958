#pragma once
// TouchControlBase: what the offset and drag controls share. It listens to
// TouchArea::Input from creation to destruction and acts on it while the
// control is active and enabled:
//
//   DOWN   (with a controllable, no press open) ControlStart; the origin is
//          the primary pointer
//   step   every frame: offset = (pointer - origin) / screen width, nothing
//          reported until it is once longer than m_deadZone, then reported
//          (times m_factor) every frame until the press ends. A drag control
//          then moves the origin to the pointer, so it reports the movement
//          since the previous frame.
//   UP     ControlStop
//
// Disabling or destroying the control with a press open ends the press with
// its one ControlStop. Positions are screen pixels, offsets screen widths.

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/pointer_input.h"
#include "engine/math/vector.h"
#include "engine/ui/display.h"
#include "gameplay_toolkit/helpers/interface_ref.h"
#include "gameplay_toolkit/input/touch_area.h"

namespace BRGameplay {

template <class Controllable, bool FOLLOW_POINTER>
class TouchControlBase : public engine::Component {
public:
    void Reflect(engine::Fields& f) override {
        f("m_deadZone", m_deadZone);
        f("m_factor", m_factor);
        f("m_controllable", m_controllable);
    }
    void OnCreated() override {
        m_inputToken = TouchArea::Input.Add([this](TouchArea::PressType press) { OnInput(press); }, *this);
    }
    void OnDisabled() override { EndPress(); }
    void OnDestroyed() override {
        TouchArea::Input.Remove(m_inputToken);
        EndPress();
    }
    void OnUpdate() override { Step(); }

    void RegisterControllable(Controllable* controllable) { m_controllable = InterfaceRef(controllable, *this); }
    void DeregisterControllble() { m_controllable = {}; }
    // While pressed, the origin moves to the current pointer.
    void ResetOffset() {
        if (m_mouseDown) m_initialMousePress = Pointer();
    }
    Controllable* GetControllable() const { return m_controllable.Get(); }
    bool IsPressed() const { return m_mouseDown; }

protected:
    engine::Vector3 Pointer() const {
        const engine::Vector2 p = GetEngine().template GetSubsystem<engine::PointerInput>().PrimaryPosition();
        return {p.x, p.y, 0.0f};
    }
    void OnInput(TouchArea::PressType press) {
        Controllable* controllable = m_controllable.Get();
        if (!controllable || !IsActiveAndEnabled()) return;
        if (press == TouchArea::PressType::DOWN) {
            if (m_mouseDown) return;
            m_mouseDown = true;
            controllable->ControlStart();
            m_initialMousePress = Pointer();
        } else {
            EndPress();
        }
    }
    void EndPress() {
        const bool wasPressed = m_mouseDown;
        m_mouseDown = false;
        m_moving = false;
        if (!wasPressed) return;
        if (Controllable* c = m_controllable.Get()) c->ControlStop();
    }
    void Step() {
        Controllable* controllable = m_controllable.Get();
        const float width = static_cast<float>(GetEngine().template GetSubsystem<engine::Display>().Width());
        if (!m_mouseDown || !controllable || width <= 0) return;
        const engine::Vector3 pointer = Pointer();
        const engine::Vector3 offset = (pointer - m_initialMousePress) / width;
        if (offset.Length() > m_deadZone) m_moving = true;
        else if (!m_moving) return;
        controllable->ControlChanged({offset.x * m_factor, offset.y * m_factor});
        if constexpr (FOLLOW_POINTER) m_initialMousePress = pointer;
    }

    float m_deadZone = 0.05f;
    float m_factor = 1.0f;
    engine::Ref<Controllable> m_controllable;
    bool m_mouseDown = false;
    engine::Vector3 m_initialMousePress{};
    bool m_moving = false;
    engine::EventToken m_inputToken;
};

}  // namespace BRGameplay
