/*
 * Turns one blocked flag into clips on a sign and a text bubble, either of which may be absent,
 * and stores no flag of its own: hiding reads the sign's current clip instead.
 */
#include "game/machines/machine_blocked_animator.h"

#include "engine/content/fields.h"
#include "game/interaction/speech_bubble_animator.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void MachineBlockedAnimator::SetBlocked(bool isBlocked, bool skipAnim) {
    BRGameplay::AnimatorHelper* sign = m_animatorHelper.Get();
    TextBubbleAnimator* bubble = m_textBubbleAnimator.Get();
    if (isBlocked) {
        if (skipAnim) {
            if (sign) sign->Play(ANIM_IDLE_SCALE);
            return;
        }
        if (bubble) bubble->PlayWarning();
        if (sign) {
            engine::Ref<BRGameplay::AnimatorHelper> held = sign;
            // The second clip starts from a callback, so the sign is held by a Ref and tested
            // again then.
            sign->Play(ANIM_APPEAR, [held] {
                if (auto* s = held.Get()) s->Play(ANIM_IDLE_SCALE);
            });
        }
        return;
    }
    if (sign) {
        // Without this test, repeated unblocking would replay the disappearance on a hidden sign.
        if (skipAnim) sign->Play(ANIM_HIDDEN);
        else if (sign->GetCurrentStateName(0) != ANIM_HIDDEN) sign->Play(ANIM_DISSAPEAR);
    }
    if (bubble) bubble->PlayHidden();
}

void MachineBlockedAnimator::Reflect(engine::Fields& f) {
    f("m_animatorHelper", m_animatorHelper);
    f("m_textBubbleAnimator", m_textBubbleAnimator);
}

void MachineBlockedAnimator::OnFirstFrame() { SetBlocked(false, true); }

}  // namespace OilField
