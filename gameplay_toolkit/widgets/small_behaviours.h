#pragma once
// Small behaviours for scenes: self-destruction after a time, a time stop,
// trigger and text-event relays, and components kept for the scene data
// that do nothing.

#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/event.h"

namespace engine {
class Collider;
}

namespace BRGameplay {

// Destroys its object m_killTime seconds after it is created (or, with
// m_onAwake off, after it starts).
class KillMePlease : public BRCore::BaseBehaviour {
public:
    float m_killTime = 1.0f;
    bool m_onAwake = true;
    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;
};

// Stops time while it lives, every frame. Several may live at once: time
// stays stopped until the last one goes, and then returns to the scale
// before the first one came.
class TimeStopper : public BRCore::BaseBehaviour {
public:
    static int LiveCount() { return s_live; }
    void OnCreated() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    static inline int s_live = 0;
    static inline float s_savedScale = 1.0f;
};

// Raises m_events with each collider that enters its trigger volume.
class ExecuteOnTrigger : public BRCore::BaseBehaviour {
public:
    engine::Event<engine::Collider&> m_events;
    void OnTriggerEnter(engine::Collider& other) override { m_events.Send(other); }
};

class ExecuteOnTrigger2D : public ExecuteOnTrigger {};

// PropagateEvent raises m_event with the name (for animation events and
// buttons bound in the scene).
class EventPropagator : public BRCore::BaseBehaviour {
public:
    engine::Event<const std::string&> m_event;
    void PropagateEvent(const std::string& eventName) { m_event.Send(eventName); }
    void OnAnimationEvent(std::string_view name, std::string_view argument) override;
};

// Hides the pointer cursor, every frame (something else may show it again).
class HideCursor : public BRCore::BaseBehaviour {
public:
    void OnUpdate() override;
};

// Removes itself when it starts.
class DesktopApp : public BRCore::BaseBehaviour {
public:
    void OnFirstFrame() override;
};

// Kept for the scene data; no behaviour.
class MatchBoxCollider : public BRCore::BaseBehaviour {};
class CameraDebugPageCreator : public BRCore::BaseBehaviour {};
class AndroidAdIcon : public BRCore::BaseBehaviour {};

}  // namespace BRGameplay
