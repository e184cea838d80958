/*
 * Turns the end of the bar's fill into one answer for the caller. Config stores the callback and
 * starts the bar item, which calls ProgressFlowComplete when its fill ends; that starts the
 * still-locked or the unlocked routine. Award, decline and timeout each set m_resolved, which
 * shuts out the others, and CloseAndTryCallback sets m_answered, which lets a single result
 * through.
 */
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"

#include <memory>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game_settings/gameplay/progress_reward_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/progress_reward/progress_reward_item.h"
#include "player_services/analytics/closed_schemas.h"

namespace BRGameplay {

namespace {
// An award is logged with quantity 1 and a declined item with 0; without an analytics service
// nothing is logged.
void LogItem(const std::string& id, int quantity) {
    if (auto* analytics = BRCore::Umbrella::Analytics())
        analytics->AddEvent(std::make_shared<BRAnalytics::GameItemSchema>(id, quantity,
                                                                          PopUpProgressReward::ANALYTICS_CONTEXT));
}
void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void PopUpProgressReward::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_progressRewardItem", m_progressRewardItem);
    f("m_rewardedVideoButton", m_rewardedVideoButton);
    f("m_noThanksButton", m_noThanksButton);
    f("m_rewardAdSuccessCloseDelayInSeconds", m_rewardAdSuccessCloseDelayInSeconds);
    f("m_iconImage", m_iconImage);
}

void PopUpProgressReward::OnCreated() {
    PopUpBase::OnCreated();
    if (engine::SceneObject* o = m_noThanksButton.Get())
        if (auto* b = o->GetComponent<engine::Button>()) b->onClick.Add([this] { OnNoThanksPressed(); }, *this);
    if (engine::SceneObject* o = m_rewardedVideoButton.Get())
        if (auto* b = o->GetComponent<engine::Button>()) b->onClick.Add([this] { OnRewardVideoClicked(); }, *this);
}

void PopUpProgressReward::OnDestroyed() {
    // Cleared here and not when Close is called, so IsShowing stays true until the object is
    // really destroyed.
    s_isShowing = false;
    // Closed some other way (the back button, a scene unload): the caller,
    // who waits for an answer before going on, hears that the reward is
    // still in progress.
    if (!m_answered) {
        // Set before the call, so that a CloseAndTryCallback made from inside the callback finds
        // the answer already given.
        m_answered = true;
        if (auto callback = std::move(m_levelCompleteCallback)) callback(Result::RewardInProgress);
    }
    PopUpBase::OnDestroyed();
}

// The callback is stored before the item is configured because the failure path below answers
// through it. Both buttons start hidden; UnlockedFlow brings them back.
void PopUpProgressReward::Config(int levelForOverride, ResultCallback callback) {
    m_levelCompleteCallback = std::move(callback);
    s_isShowing = true;
    SetShown(m_noThanksButton.Get(), false);
    SetShown(m_rewardedVideoButton.Get(), false);
    ProgressRewardItem* item = m_progressRewardItem.Get();
    if (!item || !item->Config(levelForOverride, this)) {
        // Nothing to fill: the pop-up answers as if it was never shown.
        m_resolved = true;
        CloseAndTryCallback(Result::PopupNotShown);
        return;
    }
    if (engine::Image* icon = m_iconImage.Get())
        if (const auto& offered = item->Item()) icon->SetSprite(offered->displayImage);
}

// Called by the item once its fill has ended. The unlocked routine's handle is kept because an
// award or a decline must stop it; the still-locked one checks m_resolved after its wait instead.
void PopUpProgressReward::ProgressFlowComplete(bool hasUnlocked) {
    if (m_resolved) return;
    if (hasUnlocked) m_unlockedFlow = StartRoutine(UnlockedFlow());
    else StartRoutine(StillLockedFlow());
}

engine::Routine PopUpProgressReward::StillLockedFlow() {
    auto settings = ProgressRewardManager::Settings();
    // Milliseconds to seconds: 1500 waits 1.5 s, while 0 or absent settings wait CONTINUE_DELAY.
    const float wait = settings && settings->stillLockedContinueTime != 0
                           ? static_cast<float>(settings->stillLockedContinueTime) / 1000.0f
                           : CONTINUE_DELAY;
    co_await engine::Seconds{wait};
    if (m_resolved) co_return;
    m_resolved = true;
    CloseAndTryCallback(Result::RewardInProgress);
}

engine::Routine PopUpProgressReward::UnlockedFlow() {
    SetShown(m_rewardedVideoButton.Get(), true);
    // The offer is counted and announced before the settings are read, so this happens with
    // useRewardAd off too. m_unlockClientID must be set by now; the item calls SetUnlockID before
    // it reports the end of the fill.
    Brelvo::IncreaseRewardAdOfferedCount();
    ProgressRewardManager::ItemAtTargetPercent.Send(m_unlockClientID);
    auto settings = ProgressRewardManager::Settings();
    if (!settings || !settings->useRewardAd) {
        SetShown(m_rewardedVideoButton.Get(), false);
        AwardCosmetic(false);  // ends this flow
        co_return;
    }
    // No check of m_resolved is needed after this wait: award and decline both stop this routine,
    // so the button cannot appear once a choice is made.
    co_await engine::Seconds{static_cast<float>(settings->timeBeforeNoThanksShown) / 1000.0f};
    SetShown(m_noThanksButton.Get(), true);
}

void PopUpProgressReward::OnRewardVideoClicked() {}

void PopUpProgressReward::OnRewardVideoComplete() { AwardCosmetic(false); }

// A second press, or one made while the pop-up closes, is dropped. The skip and the reset to 0
// come before the callback, so the caller already finds both done.
void PopUpProgressReward::OnNoThanksPressed() {
    if (m_resolved || IsClosing()) return;
    m_resolved = true;
    m_unlockedFlow.Stop();
    LogItem(m_unlockClientID, 0);
    if (CosmeticManager* cosmetics = CosmeticManager::Instance()) cosmetics->SkipItemWithClientID(m_unlockClientID);
    if (ProgressRewardManager* progress = ProgressRewardManager::Instance()) progress->UserSkippedReward(m_unlockClientID);
    CloseAndTryCallback(Result::RewardRejected);
}

void PopUpProgressReward::AwardCosmetic(bool) {
    if (m_resolved || IsClosing()) return;
    m_resolved = true;
    if (!m_unlockClientID.empty())
        if (CosmeticManager* cosmetics = CosmeticManager::Instance())
            cosmetics->UnlockItemWithClientID(m_unlockClientID, true);
    LogItem(m_unlockClientID, 1);
    HideButtonsAndMoveOn();
}

// The unlocked routine is stopped first; if its wait ran on, it would show the no-thanks button
// again after the buttons are hidden.
void PopUpProgressReward::HideButtonsAndMoveOn() {
    m_unlockedFlow.Stop();
    for (engine::Button* button : GetObject().GetComponentsInChildren<engine::Button>(true)) {
        button->SetInteractable(false);
        button->GetObject().SetActive(false);
    }
    StartRoutine(CloseAfterAward());
}

engine::Routine PopUpProgressReward::CloseAfterAward() {
    co_await engine::Seconds{m_rewardAdSuccessCloseDelayInSeconds};
    CloseAndTryCallback(Result::AdRewardShown);
}

// The callback runs before Close, so IsShowing still answers true inside it. m_answered is set
// first to keep a nested call from answering twice.
void PopUpProgressReward::CloseAndTryCallback(Result result) {
    if (!m_answered) {
        m_answered = true;
        if (m_levelCompleteCallback) m_levelCompleteCallback(result);
    }
    Close();
}

}  // namespace BRGameplay
