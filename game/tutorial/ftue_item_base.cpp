#include "game/tutorial/ftue_item_base.h"

#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "game/events/hybrid_save_manager.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void FTUEItemBase::OnCreated() {
    FindHintAnimator();
    if (!HasCompleteFTUE()) DisableObject();
}

void FTUEItemBase::FindHintAnimator() {
    engine::SceneObject* hint = m_ftueObject.Get();
    if (!hint) return;
    if (auto* animator = hint->GetComponentInChildren<BRGameplay::AnimatorHelper>(true)) m_ftueAnimator = animator;
}

void FTUEItemBase::ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback) {
    if (m_isShowing) return;
    m_isShowing = true;
    m_pendingShow = StartRoutine(ShowAfterDelay(delay, std::move(delayCallback)));
}

engine::Routine FTUEItemBase::ShowAfterDelay(float delay, engine::InplaceFunction<void()> delayCallback) {
    co_await engine::Seconds{delay};
    if (engine::SceneObject* hint = m_ftueObject.Get()) hint->SetActive(true);
    if (BRGameplay::AnimatorHelper* animator = m_ftueAnimator.Get()) animator->Play(ANIM_APPEAR);
    if (delayCallback) delayCallback();
}

void FTUEItemBase::HideFTUE(bool playAnim) {
    // A show still waiting would switch the hint back on and move the
    // camera to a finished step.
    CancelPendingShow();
    if (engine::SceneObject* hint = m_ftueObject.Get()) {
        BRGameplay::AnimatorHelper* animator = m_ftueAnimator.Get();
        // Without a "Dissapear" state the animation would never finish, and
        // the hint would stay up: it goes off at once then.
        if (playAnim && animator && hint->ActiveInHierarchy() && animator->HasAnimationStateWithName(ANIM_DISSAPEAR)) {
            engine::Ref<engine::SceneObject> toHide = hint;
            animator->Play(ANIM_DISSAPEAR, [toHide] {
                if (engine::SceneObject* h = toHide.Get()) h->SetActive(false);
            });
        } else {
            hint->SetActive(false);
        }
    }
    m_isShowing = false;
    CompleteFTUE();
}

void FTUEItemBase::CompleteFTUE() {
    HybridSaveManager::SaveBool(std::string(HybridSaveManager::FTUE_COMPLETE) + GetFTUEKey(), true);
    m_savedComplete = true;
    m_savedCompleteLevel = HybridSaveManager::CurrentLevel();
}

bool FTUEItemBase::HasCompleteFTUE() const {
    // Asked every frame (the tutorial's next target, the ground arrow): the
    // saved flag is read once per level and then kept, as only CompleteFTUE
    // changes it.
    const int level = HybridSaveManager::CurrentLevel();
    if (!m_savedComplete || m_savedCompleteLevel != level) {
        m_savedComplete = HybridSaveManager::GetBool(std::string(HybridSaveManager::FTUE_COMPLETE) + GetFTUEKey(), false);
        m_savedCompleteLevel = level;
    }
    return *m_savedComplete;
}

void FTUEItemBase::Reflect(engine::Fields& f) {
    f("m_ftueObject", m_ftueObject);
    f("m_ftueAnimator", m_ftueAnimator);
    f("m_isShowing", m_isShowing);
}

}  // namespace OilField
