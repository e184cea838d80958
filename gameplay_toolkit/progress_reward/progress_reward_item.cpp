/*
 * Animates one cosmetic item's percentage from its saved value to the value after this level.
 * Config picks the item, draws the saved percentage and starts Fill; Fill moves the bar, saves the
 * result and passes the outcome to FillEnded, which reports to the pop-up. m_currentProgress links
 * the steps: ShowProgress writes it on each draw, and Fill takes its starting point from it.
 */
#include "gameplay_toolkit/progress_reward/progress_reward_item.h"

#include <algorithm>
#include <cmath>

#include "core_framework/facades/brelvo.h"
#include "core_framework/ui/ui_animator.h"
#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game_settings/gameplay/progress_reward_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

namespace BRGameplay {

void ProgressRewardItem::Reflect(engine::Fields& f) {
    f("m_displayImage", m_displayImage);
    f("m_fillImageDisplay", m_fillImageDisplay);
    f("m_fillImageBar", m_fillImageBar);
    f("m_progressDisplayText", m_progressDisplayText);
    f("m_uiAnimator", m_uiAnimator);
    f("m_percentageFormat", m_percentageFormat);
}

// Only the first "{0}" is replaced: "{0}%" with 62.5 gives "62%". A format without the placeholder
// is dropped and the bare number returned.
std::string ProgressRewardItem::FormatPercent(const std::string& format, float percent) {
    // nearbyint under the default rounding mode sends halves to the even
    // neighbour.
    const long whole = std::lround(std::nearbyint(percent));
    std::string out = format;
    const size_t at = out.find("{0}");
    if (at == std::string::npos) return std::to_string(whole);
    return out.replace(at, 3, std::to_string(whole));
}

// Records the percentage as well as drawing it, so CurrentProgress matches what is on screen. For
// 25 the bar is filled 0.25 and the cover 0.75.
void ProgressRewardItem::ShowProgress(float percent) {
    m_currentProgress = percent;
    if (engine::TextLabel* label = m_progressDisplayText.Get()) label->SetText(FormatPercent(m_percentageFormat, percent));
    const float fraction = percent / ProgressRewardManager::TARGET_PERCENT;
    if (engine::Image* bar = m_fillImageBar.Get()) bar->SetFillAmount(fraction);
    if (engine::Image* cover = m_fillImageDisplay.Get()) cover->SetFillAmount(1.0f - fraction);
}

// Each false return comes before StartRoutine, so the pop-up can close at once with no fill
// running behind it.
bool ProgressRewardItem::Config(int levelForOverride, PopUpProgressReward* popup) {
    m_levelForOverride = levelForOverride;
    m_progressRewardPopup = engine::Ref<PopUpProgressReward>(popup);
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    ProgressRewardManager* progress = ProgressRewardManager::Instance();
    if (!cosmetics || !progress) return false;
    m_cosmeticData = cosmetics->GetNextUnlock();
    if (!m_cosmeticData) return false;
    float percent = progress->GetRewardProgressFromClientID(m_cosmeticData->clientID);
    if (percent >= ProgressRewardManager::TARGET_PERCENT) {
        // A full item the player left unclaimed: it is passed over.
        cosmetics->SkipItemWithClientID(m_cosmeticData->clientID);
        // Reset before the next item is asked for and its percentage read: should the cosmetic
        // module offer the same item again, it starts from 0.
        progress->SetNewProgressForClientID(m_cosmeticData->clientID, 0);
        m_cosmeticData = cosmetics->GetNextUnlock();
        if (!m_cosmeticData) return false;
        percent = progress->GetRewardProgressFromClientID(m_cosmeticData->clientID);
    }
    if (engine::Image* image = m_displayImage.Get()) image->SetSprite(m_cosmeticData->displayImage);
    ShowProgress(percent);
    // Started last, since Fill relies on m_cosmeticData and on the m_currentProgress that
    // ShowProgress has just set.
    StartRoutine(Fill());
    return true;
}

engine::Routine ProgressRewardItem::Fill() {
    co_await engine::Seconds{LERP_WAIT};
    ProgressRewardManager::ItemFillStartedEvent.Send();
    auto settings = ProgressRewardManager::Settings();
    ProgressRewardManager* progress = ProgressRewardManager::Instance();
    // Without settings, or with a fillLerpTime of 0, the loop below is skipped and the bar jumps
    // straight to the target.
    const float duration = settings ? static_cast<float>(settings->fillLerpTime) / 1000.0f : 0.0f;
    const float start = m_currentProgress;
    const float increase = progress ? static_cast<float>(progress->GetRewardIncreaseForLevel(m_levelForOverride)) : 0;
    // 40 plus 25 aims at 65; 85 plus 20 stops at 100, and the 5 left over is not carried to
    // another item.
    const float target = std::min(start + increase, ProgressRewardManager::TARGET_PERCENT);
    float elapsed = 0;
    float nextTick = HAPTICS_EVERY_X_SECONDS;
    while (elapsed < duration) {
        elapsed += engine::Time::UnscaledDelta();
        // From 40 to 65 over 2 s, 0.5 s in shows 40 + 25 x 0.25 = 46.25. The inner min keeps a
        // long last frame from running past the target.
        ShowProgress(std::min(start + (target - start) * std::min(elapsed / duration, 1.0f), target));
        // At most one haptic per frame: after a frame of 0.25 s the threshold moves from 0.1 to
        // 0.2 only, and the tick still due comes on the next frame.
        if (elapsed > nextTick) {
            Brelvo::TriggerHaptics(BRCore::HapticType::MEDIUM);
            nextTick += HAPTICS_EVERY_X_SECONDS;
        }
        co_await engine::NextFrame{};
    }
    ShowProgress(target);
    const std::string id = m_cosmeticData->clientID;
    // Saved before the unlock check, because HasProgressedEnoughToUnlock reads the saved value and
    // not this routine's target.
    if (progress) progress->SetNewProgressForClientID(id, target);
    const bool unlocked = progress && progress->HasProgressedEnoughToUnlock(id);
    ProgressRewardManager::ItemFillEndedEvent.Send(id, unlocked);
    // The pop-up needs the id before FillEnded, whose report starts the flow that announces,
    // awards or skips the item by that id.
    if (PopUpProgressReward* popup = m_progressRewardPopup.Get()) popup->SetUnlockID(id);
    FillEnded(unlocked);
}

// When unlocked, the pop-up goes on after the animation, or at once if none can play; without that
// fallback it would wait for a report that never comes. The lambda holds a Ref and looks it up
// again, as the pop-up may be gone by then. When still locked, the pop-up is told first, so its
// closing delay runs alongside the animation.
void ProgressRewardItem::FillEnded(bool unlocked) {
    engine::Ref<PopUpProgressReward> popupRef = m_progressRewardPopup;
    BRCore::UI::UIAnimator* animator = m_uiAnimator.Get();
    if (unlocked) {
        Brelvo::TriggerHapticsBurst(15, 0.1f, BRCore::HapticType::MEDIUM, false);
        Brelvo::PlayOneShotSFX("ProgressRewardTargetHit", 1.0f, 2, 1.0f);
        const bool playing = animator && animator->PlayAnimation(UNLOCKED_ANIM, [popupRef] {
            if (PopUpProgressReward* popup = popupRef.Get()) popup->ProgressFlowComplete(true);
        });
        if (!playing)
            if (PopUpProgressReward* popup = popupRef.Get()) popup->ProgressFlowComplete(true);
        return;
    }
    if (PopUpProgressReward* popup = popupRef.Get()) popup->ProgressFlowComplete(false);
    if (animator) animator->PlayAnimation(STILL_LOCKED_ANIM);
}

}  // namespace BRGameplay
