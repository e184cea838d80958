/*
 * Keeps a saved percentage for each cosmetic item and decides whether the end-of-level pop-up can
 * be shown. The bar item asks here for the level's increase, saves the new percentage and then
 * checks it against TARGET_PERCENT. TryDoUnlockFlow either hands the callback to the pop-up, which
 * answers later, or answers itself.
 */
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
namespace GS = BRGameSettings::GameSettings;
}  // namespace

// The last record may be null as well, so callers check the result before using it.
std::shared_ptr<const GS::ProgressRewardSettings> ProgressRewardManager::Settings() {
    auto settings = Brelvo::GetGameSettings<GS::GameSettings>();
    if (!settings || !settings->gameplaySettings) return nullptr;
    return settings->gameplaySettings->progressRewardSettings;
}

bool ProgressRewardManager::IsEnabled() const {
    auto s = Settings();
    return s && s->isEnabled;
}

float ProgressRewardManager::GetRewardProgressFromClientID(const std::string& clientID) const {
    return Brelvo::GetFloat(Keys::PROGRESS_REWARD_CURRENT_PROGRESS, 0.0f, clientID);
}

// Stores the value as given; the cap at TARGET_PERCENT is applied by the bar item before it calls
// this.
void ProgressRewardManager::SetNewProgressForClientID(const std::string& clientID, float progress) {
    Brelvo::SetFloat(Keys::PROGRESS_REWARD_CURRENT_PROGRESS, progress, clientID);
}

int ProgressRewardManager::GetDefaultReward() const {
    auto s = Settings();
    return s ? s->progressTowardsRewardDefault : 0;
}

// With overrides {10, -1, 0}, index 0 gives 10, index 1 the default and index 2 gives 0, a level
// that adds nothing. Index 3 or a negative index gives the default.
int ProgressRewardManager::GetRewardIncreaseForLevel(int levelCompletionIndex) const {
    auto s = Settings();
    if (s && s->progressTowardsRewardOverride && levelCompletionIndex >= 0) {
        const auto& overrides = *s->progressTowardsRewardOverride;
        if (static_cast<size_t>(levelCompletionIndex) < overrides.size() &&
            overrides[static_cast<size_t>(levelCompletionIndex)] >= 0)
            return overrides[static_cast<size_t>(levelCompletionIndex)];
    }
    return GetDefaultReward();
}

bool ProgressRewardManager::HasProgressedEnoughToUnlock(const std::string& clientID) const {
    return GetRewardProgressFromClientID(clientID) >= TARGET_PERCENT;
}

void ProgressRewardManager::UserSkippedReward(const std::string& clientID) { SetNewProgressForClientID(clientID, 0); }

// The callback is moved only once a pop-up exists, so every path that reaches the last line still
// holds it. After the move the pop-up owes the answer, which may come before Config returns.
void ProgressRewardManager::TryDoUnlockFlow(int levelForOverride, ResultCallback callback) {
    BRGameplay::CosmeticManager* cosmetics = BRGameplay::CosmeticManager::Instance();
    if (cosmetics && !cosmetics->HasUnlockedAllItemsInCosmeticOrder()) {
        if (BRGameplay::PopUpProgressReward::IsShowing()) return;
        // Without an item to offer the pop-up would have nothing to fill.
        if (IsEnabled() && cosmetics->GetNextUnlock()) {
            if (auto* popup = BRCore::UI::PopUpBase::ShowPopup<BRGameplay::PopUpProgressReward>(
                    BRGameplay::PopUpProgressReward::TEMPLATE_NAME)) {
                popup->Config(levelForOverride, std::move(callback));
                return;
            }
        }
    }
    if (callback) callback(Result::PopupNotShown);
}
