/*
 * Runs the reward pop-ups one after the other and then the caller's continuation. That
 * continuation sits in one shared slot which the steps pass along, and whichever step ends the
 * chain empties it.
 */
#include "game/flow/level_rewards.h"

#include <memory>

#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

namespace OilField {

using BRGameplay::PopUpPrizeBox;
using BRGameplay::PopUpProgressReward;
using BRGameplay::PrizeManager;

// The index counts from 0 and the prize manager is given a count from 1: index 4 asks for level 5.
void LevelRewards::GiveKey(int completedLevelIndex) {
    if (PrizeManager::Exist()) PrizeManager::Instance()->TryGiveKey(completedLevelIndex + 1);
}

namespace {
// The slot is emptied before the call, so a second or nested call finds nothing to run. An empty
// continuation is skipped by the same test.
void ShowPrizeBox(const std::shared_ptr<std::function<void()>>& done) {
    auto once = [done] {
        if (*done) std::exchange(*done, {})();
    };
    // A box already up would never call this run back.
    if (!PrizeManager::Exist() || PopUpPrizeBox::IsShowing()) return once();
    PrizeManager::Instance()->TryDoUnlockFlow(once);
}
}  // namespace

void LevelRewards::Run(int completedLevelIndex, std::function<void()> done) {
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    // A missing manager or a pop-up already on screen skips just this step; the prize box still
    // gets its turn.
    if (!ProgressRewardManager::Exist() || PopUpProgressReward::IsShowing()) return ShowPrizeBox(pending);
    ProgressRewardManager::Instance()->TryDoUnlockFlow(
        completedLevelIndex, [pending](ProgressRewardManager::Result) { ShowPrizeBox(pending); });
}

}  // namespace OilField
