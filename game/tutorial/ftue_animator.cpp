/*
 * Forwards both animations to one helper. Without a helper the call does nothing and `finished` is
 * never run.
 */
#include "game/tutorial/ftue_animator.h"

#include "engine/content/fields.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void FTUEAnimator::OnCreated() {
    // A reference filled in beforehand is kept; the object's own helper is the fallback.
    if (!m_animator) m_animator = GetComponent<BRGameplay::AnimatorHelper>();
}

void FTUEAnimator::PlayAppear(engine::InplaceFunction<void()> finished) {
    if (BRGameplay::AnimatorHelper* a = m_animator.Get()) a->Play(ANIM_APPEAR, std::move(finished));
}

void FTUEAnimator::PlayDisappear(engine::InplaceFunction<void()> finished) {
    if (BRGameplay::AnimatorHelper* a = m_animator.Get()) a->Play(ANIM_DISSAPEAR, std::move(finished));
}

void FTUEAnimator::Reflect(engine::Fields& f) { f("m_animator", m_animator); }

}  // namespace OilField
