#pragma once
// PopUpProgressReward: the end-of-level pop-up whose bar (ProgressRewardItem)
// fills towards the next cosmetic item.
//
//   still locked  after stillLockedContinueTime ms (CONTINUE_DELAY s when
//                 the setting is 0) it closes with RewardInProgress.
//   unlocked      the reward-video button shows and an offered reward is
//                 counted. Without useRewardAd the item is awarded at once
//                 (unlocked and equipped); with it the no-thanks button
//                 appears after timeBeforeNoThanksShown ms (there is no
//                 reward video: its button does nothing).
//   no thanks     the item is skipped, its percentage goes back to 0, and
//                 the pop-up closes with RewardRejected.
// After an award every button hides and the pop-up closes with AdRewardShown
// after m_rewardAdSuccessCloseDelayInSeconds. The caller's callback hears
// the result once, whatever is pressed while it closes; a pop-up closed
// otherwise (the back button) answers RewardInProgress as it goes.
//
// With no item to offer (every remaining one taken) it does not show: it
// answers PopupNotShown and closes at once.

#include <functional>
#include <string>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

namespace engine {
class Image;
}

namespace BRGameplay {

class ProgressRewardItem;

class PopUpProgressReward : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/PopUpProgressReward";
    static constexpr float CONTINUE_DELAY = 2.0f;
    static constexpr const char* ANALYTICS_CONTEXT = "progress_reward";

    using Result = ProgressRewardManager::Result;
    using ResultCallback = ProgressRewardManager::ResultCallback;

    void Config(int levelForOverride, ResultCallback callback = {});
    virtual void ProgressFlowComplete(bool hasUnlocked);
    virtual void OnRewardVideoClicked();
    virtual void OnNoThanksPressed();
    void OnRewardVideoComplete();
    void AwardCosmetic(bool rewardAd);
    void CloseAndTryCallback(Result result);
    void SetUnlockID(const std::string& unlockClientID) { m_unlockClientID = unlockClientID; }
    const std::string& UnlockID() const { return m_unlockClientID; }
    static bool IsShowing() { return s_isShowing; }

    ProgressRewardItem* Item() const { return m_progressRewardItem.Get(); }
    engine::SceneObject* RewardedVideoButton() const { return m_rewardedVideoButton.Get(); }
    engine::SceneObject* NoThanksButton() const { return m_noThanksButton.Get(); }

    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine StillLockedFlow();
    engine::Routine UnlockedFlow();
    engine::Routine CloseAfterAward();
    void HideButtonsAndMoveOn();

    engine::Ref<ProgressRewardItem> m_progressRewardItem;
    engine::Ref<engine::SceneObject> m_rewardedVideoButton;
    engine::Ref<engine::SceneObject> m_noThanksButton;
    float m_rewardAdSuccessCloseDelayInSeconds = 1.0f;
    engine::Ref<engine::Image> m_iconImage;
    std::string m_unlockClientID;
    engine::RoutineHandle m_unlockedFlow;
    ResultCallback m_levelCompleteCallback;
    bool m_resolved = false;  // a choice was made (award, decline, timeout)
    bool m_answered = false;  // the callback has had its result
    static inline bool s_isShowing = false;
};

}  // namespace BRGameplay
