/*
 * Reflects the advert template fields, keeps one clear-interstitial pop-up current through a
 * static pointer, and forwards rewarded-advert offers to the analytics manager.
 */
#include "player_services/ads/ads_manager.h"

#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"

namespace BRAds {

void AdsInterface::Reflect(engine::Fields& f) {
    f("m_rewardAdBlocker", m_rewardAdBlocker);
    f("m_clearInterstitialPopUp", m_clearInterstitialPopUp);
}

void ClearInterstitialPopUp::OnCreated() {
    PopUpBase::OnCreated();
    // The old pop-up's OnClosePressed() nulls s_thisPopup, so the new one must be stored after
    // this call.
    if (s_thisPopup && s_thisPopup != this) s_thisPopup->OnClosePressed();
    s_thisPopup = this;
}

void ClearInterstitialPopUp::OnClosePressed() {
    if (s_thisPopup == this) s_thisPopup = nullptr;
    Close();
}

void ClearInterstitialPopUp::OnDestroyed() {
    PopUpBase::OnDestroyed();
    if (s_thisPopup == this) s_thisPopup = nullptr;
}

void RewardAdOfferedTrigger::IncrementCounter() {
    auto* analytics = BRCore::Umbrella::Analytics();
    // Without the analytics facade or its manager the offer goes uncounted.
    if (analytics && analytics->Manager()) analytics->Manager()->IncreaseRewardAdOfferedCount();
}

void RewardAdOfferedTrigger::OnFirstFrame() {
    if (m_triggerOnStart) IncrementCounter();
}

void RewardAdOfferedTrigger::OnEnabled() {
    // Independent of OnFirstFrame(): with both flags set, each callback adds its own count.
    if (m_triggerOnEnable) IncrementCounter();
}

void RewardAdOfferedTrigger::Reflect(engine::Fields& f) {
    f("m_triggerOnStart", m_triggerOnStart);
    f("m_triggerOnEnable", m_triggerOnEnable);
}

}  // namespace BRAds
