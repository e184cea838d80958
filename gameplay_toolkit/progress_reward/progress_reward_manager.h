#pragma once
// ProgressRewardManager: the end-of-level progress towards the next
// cosmetic item. Every completed level adds a number of percent from the
// settings (gameplaySettings.progressRewardSettings) to the item the
// cosmetic module offers next; the percentages are saved per item
// ("progress_reward_current_progress", sub key = the item's id).
//
// TryDoUnlockFlow shows PopUpProgressReward, which fills the bar and offers
// the item once it reaches TARGET_PERCENT. The caller hears how it ended
// (Result) — also PopupNotShown at once when the module is off, when every
// item is unlocked, or when the cosmetic module has no item to offer. While
// a pop-up is showing, a further call does nothing and calls nothing back.

#include <functional>
#include <memory>
#include <string>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"

namespace BRGameSettings::GameSettings {
class ProgressRewardSettings;
}

class ProgressRewardManager : public BRCore::SceneSingleton<ProgressRewardManager> {
public:
    static constexpr float TARGET_PERCENT = 100.0f;

    using BaiscDelegate = engine::Event<>;
    using StringBoolDelegate = engine::Event<std::string, bool>;
    using StringDelegate = engine::Event<std::string>;
    static inline BaiscDelegate ItemFillStartedEvent;
    static inline StringBoolDelegate ItemFillEndedEvent;
    static inline StringDelegate ItemAtTargetPercent;

    enum class Result { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopupNotShown = 3 };
    using ResultCallback = std::function<void(Result)>;

    void Init() override {}

    // The settings in force; null when the gameplay or progress-reward
    // record is absent.
    static std::shared_ptr<const BRGameSettings::GameSettings::ProgressRewardSettings> Settings();
    bool IsEnabled() const;

    float GetRewardProgressFromClientID(const std::string& clientID) const;
    void SetNewProgressForClientID(const std::string& clientID, float progress);
    // The override for that level index when it has one of 0 or more, else
    // the default.
    int GetRewardIncreaseForLevel(int levelCompletionIndex) const;
    int GetDefaultReward() const;
    bool HasProgressedEnoughToUnlock(const std::string& clientID) const;
    void UserSkippedReward(const std::string& clientID);

    void TryDoUnlockFlow(int levelForOverride, ResultCallback callback = {});
};
