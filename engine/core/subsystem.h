#pragma once
// A Subsystem plugs a per-engine service (animation, UI, physics, scenes,
// input) into the frame loop without the loop knowing about it. The Engine
// creates each type once, on first GetSubsystem<T>(), and calls the phases
// of all subsystems by their declared slot: in every phase the input
// subsystems run first, then physics, animation, UI, render and scenes,
// and services that take part in no phase order come last. Subsystems of
// one slot run in creation order.
//
// So the pointer sampling (input) runs before the event system reads the
// fingers (UI) whoever was created first, and UI layout (UI) comes before
// drawing (render).

namespace engine {

class Engine;

enum class SubsystemSlot : int {
    INPUT = 100,
    PHYSICS = 200,
    ANIMATION = 300,
    UI = 400,
    RENDER = 500,
    SCENES = 600,
    SERVICE = 1000,  // records and services with no order of their own
};

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Read once the subsystem is made; must not change afterwards.
    virtual SubsystemSlot Slot() const { return SubsystemSlot::SERVICE; }

    virtual void OnInput(Engine& engine) {}
    // Once per fixed step, after the components' physics-step hooks.
    virtual void OnPhysics(Engine& engine, float fixedDelta) {}
    // After routines resume: animators advance and fire clip events.
    virtual void OnAnimate(Engine& engine, float delta) {}
    virtual void OnRender(Engine& engine) {}
    // Last in the frame, after deferred destroys (scene activations go here).
    virtual void OnFrameEnd(Engine& engine) {}
};

}  // namespace engine
