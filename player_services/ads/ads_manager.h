#pragma once
// The advert module without an advert network. AdsManager has no state and
// no behaviour; the facade's advert calls answer at once (a rewarded advert
// reports Finished) and nothing is shown. AdEvents exists for listeners the
// screens attach, but nothing raises it. RewardAdOfferedTrigger is the one
// live piece: it counts rewarded-advert offers for analytics.

#include "core_framework/events/hub_event.h"
#include "core_framework/ui/pop_up_base.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"

namespace BRAds {

class AdsManager {
public:
    enum class VideoResult : int { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };
};

class AdEvents {
public:
    static inline BRCore::HubEvent<AdEvents> RewardAdShown;
    static inline BRCore::HubEvent<AdEvents> RewardAdSkipped;
    static inline BRCore::HubEvent<AdEvents> InterstitialAdShown;
    static inline BRCore::HubEvent<AdEvents> CrossPromotionAdShown;
    static inline BRCore::HubEvent<AdEvents> AdShown;
    static inline BRCore::HubEvent<AdEvents> AdStartedShow;
    static inline BRCore::HubEvent<AdEvents> AdFailedShow;
    static void SendRewardAdShownEvent() { RewardAdShown.Send(); }
    static void SendRewardAdSkippedEvent() { RewardAdSkipped.Send(); }
    static void SendInterstitialAdShownEvent() { InterstitialAdShown.Send(); }
    static void SendCrossPromotionAdShownEvent() { CrossPromotionAdShown.Send(); }
    static void SendAdShownEvent() { AdShown.Send(); }
    static void SendAdStartedShowEvent() { AdStartedShow.Send(); }
    static void SendAdFailedShowEvent() { AdFailedShow.Send(); }
};

class MopubEvents {};

class FirebaseAdsTracker {
public:
    static void FirebaseAdWatchedEvent() {}
};

// The scene's advert templates: the reward-ad blocker and the interstitial
// clear pop-up.
class AdsInterface : public engine::Component {
public:
    std::shared_ptr<const engine::Template> GetClearInterstitialPopUp() const { return m_clearInterstitialPopUp.Get(); }
    void Reflect(engine::Fields& f) override;
    engine::ResourceRef<engine::Template> m_rewardAdBlocker;
    engine::ResourceRef<engine::Template> m_clearInterstitialPopUp;
};

class RewardAdBlocker : public BRCore::UI::PopUpBase {};

// At most one exists: a new one closes the one before. A pop-up forgets
// the current instance only when that instance is itself, so the old one's
// destruction (at the end of the frame the new one came in) leaves the new
// one in place.
class ClearInterstitialPopUp : public BRCore::UI::PopUpBase {
public:
    static ClearInterstitialPopUp* Current() { return s_thisPopup; }
    void OnCreated() override;
    void OnClosePressed();
    void OnDestroyed() override;

private:
    static inline ClearInterstitialPopUp* s_thisPopup = nullptr;
};

// Counts a rewarded-advert offer when it starts (m_triggerOnStart, on by
// default) or whenever it is enabled (m_triggerOnEnable): the open
// "ad_reward_offered" record's count goes up by one and is logged at the
// next flush.
class RewardAdOfferedTrigger : public engine::Component {
public:
    void IncrementCounter();
    void OnFirstFrame() override;
    void OnEnabled() override;
    void Reflect(engine::Fields& f) override;
    bool m_triggerOnStart = true;
    bool m_triggerOnEnable = false;
};

}  // namespace BRAds
