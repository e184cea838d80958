/*
 * Switches one key object off and on and plays its animations; the object is reused between
 * rounds, never destroyed here.
 */
#include "gameplay_toolkit/prize_box/prize_box_key_cell.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"

namespace BRGameplay {

void PrizeBoxKeyCell::Reflect(engine::Fields& f) { f("m_anim", m_anim); }

void PrizeBoxKeyCell::UseKey() { GetObject().SetActive(false); }

void PrizeBoxKeyCell::ShowKey() { GetObject().SetActive(true); }

void PrizeBoxKeyCell::PlayLockedAnim() {
    if (auto* anim = m_anim.Get()) anim->PlayAnimation(ANIM_KEY_LOCKED);
}

void PrizeBoxKeyCell::PlayUnlockedAnim() {
    if (auto* anim = m_anim.Get()) anim->PlayAnimation(ANIM_KEY_UNLOCKED);
}

// The sound and the callback share one closure, so both run whether the animation ends or cannot
// start. An empty callback is allowed, and the sound still plays.
void PrizeBoxKeyCell::PlayRewardedAnim(std::function<void()> callBack) {
    auto finished = [callBack] {
        Brelvo::PlayOneShotSFX(SOUND_KEY_UNLOCKED, 1.0f, 2, 1.0f);
        if (callBack) callBack();
    };
    BRCore::UI::UIAnimator* anim = m_anim.Get();
    if (!anim || !anim->PlayAnimation(ANIM_KEY_AWARDED, finished)) finished();
}

}  // namespace BRGameplay
