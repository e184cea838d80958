#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"

namespace engine {

void AnimationSystem::Register(Animator& animator) {
    if (animator.m_system == this) return;
    animator.m_system = this;
    m_animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.m_system != this) return;
    animator.m_system = nullptr;
    auto it = std::find(m_animators.begin(), m_animators.end(), &animator);
    if (it == m_animators.end()) return;
    if (m_iterating) {
        *it = nullptr;
        m_holes = true;
    } else {
        m_animators.erase(it);
    }
}

size_t AnimationSystem::AnimatorCount() const {
    return static_cast<size_t>(std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnAnimate(Engine& engine, float delta) {
    const bool outer = !m_iterating;
    m_iterating = true;
    const size_t count = m_animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = m_animators[i];
        if (!animator || !animator->IsActiveAndEnabled()) continue;
        const float step =
            animator->GetUpdateMode() == Animator::UpdateMode::UnscaledTime ? engine.GetTime().UnscaledDelta() : delta;
        animator->Advance(step);
    }
    if (!outer) return;
    m_iterating = false;
    if (m_holes) {
        m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), nullptr), m_animators.end());
        m_holes = false;
    }
}

}  // namespace engine
