#pragma once
// AnimationSystem: the engine subsystem that advances every live Animator
// once per frame in the animation phase, in the order the animators were
// created. Animators register themselves when created; nothing else needs
// to create this subsystem.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/subsystem.h"

namespace engine {

class Animator;
class Engine;

class AnimationSystem : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::ANIMATION; }
    explicit AnimationSystem(Engine& engine) {}

    void OnAnimate(Engine& engine, float delta) override;

    size_t AnimatorCount() const;

private:
    friend class Animator;
    void Register(Animator& animator);
    void Unregister(Animator& animator);

    // Animators created during an advance join at the end and move from the
    // next frame on; destroyed ones leave a hole that is compacted after it.
    std::vector<Animator*> m_animators;
    bool m_iterating = false;
    bool m_holes = false;
};

}  // namespace engine
