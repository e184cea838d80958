#pragma once
// A Subsystem plugs a per-engine service (animation, UI, physics, scenes,
// input) into the frame loop without the loop knowing about it. The Engine
// creates each type once, on first GetSubsystem<T>(), and calls the phases
// of all subsystems in creation order.

namespace engine {

class Engine;

class Subsystem {
public:
    virtual ~Subsystem() = default;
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
