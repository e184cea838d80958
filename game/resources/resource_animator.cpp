/*
 * Hands each state change of an item to the animator found on its own object at creation. Without
 * one, the calls do nothing.
 */
#include "game/resources/resource_animator.h"

#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void ResourceAnimator::OnCreated() { m_animator = GetComponent<BRGameplay::AnimatorHelper>(); }

void ResourceAnimator::PlayIdle() {
    if (m_animator) m_animator->Play(ANIM_IDLE, {}, 0, false, CROSS_FADE_IDLE);
}

void ResourceAnimator::PlayAir() {
    if (m_animator) m_animator->Play(ANIM_AIR, {}, 0, false, CROSS_FADE_AIR);
}

void ResourceAnimator::PlayLand() {
    if (!m_animator) return;
    // Held weakly, as the item may be destroyed before "Land" has finished.
    engine::Ref<ResourceAnimator> self(this);
    m_animator->Play(ANIM_LAND, [self] {
        if (auto* me = self.Get()) me->PlayIdle();
    }, 0, false, CROSS_FADE_LAND);
}

}  // namespace OilField
