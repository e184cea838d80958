#include "core_framework/save_data/core_buckets.h"

#include "core_framework/save_data/save_data_manager.h"

namespace BRCore {

std::vector<std::string_view> BucketGameplaySubmodule::KeyNames() const {
    return {SIMPLE_BANK_MONEY,
            BEST_SCORE,
            CURRENT_XP,
            CURRENT_LEVEL,
            PROGRESS_MANAGER_LEVEL,
            PROGRESS_MANAGER_STAGE,
            UPGRADE_MANAGER_UPGRADE,
            WHILE_AWAY_TIME_STAMP,
            UPGRADE_PURCHASED,
            UPGRADE_UNAFFORD_COST,
            UNLOCKED_ITEMS,
            SKIPPED_ITEMS,
            CURRENT_COSMETIC,
            PRIZE_BOX_KEYS,
            PRIZE_BOX_CURRENT_INDEX,
            PROGRESS_REWARD_CURRENT_PROGRESS,
            SEEN_COSMETICS,
            DOUBLE_BUTTON_IGNORE_COUNT,
            VISITS_TO_PRIZE_BOX_SCREEN,
            COSMETIC_UNLOCK_INDEX,
            VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC,
            UPGRADE_AFFORD_COST,
            UPGRADE_DECAY,
            BRGAMEPLAY_OBJECT_CUSTOMISATION_UNLOCKED_ITEMS,
            BRGAMEPLAY_OBJECT_CUSTOMISATION_EQUIPPED_ITEMS};
}

namespace {

// The old index reaches the new key only while the new key has never been
// written. The read falls back to a plain preference of the old name, and
// plain preferences are never deleted, so without this guard a stale one
// would overwrite the player's current progress at every boot.
void MigrateIndex(SaveDataManager& manager, std::string_view oldKey, std::string_view newKey) {
    BucketBase* target = manager.GetBucketForKey(newKey);
    if (!target || target->GetValue(newKey)) return;
    int32_t old = manager.GetInt(oldKey, -1);
    if (old != -1) manager.SetInt(newKey, old);
}

}  // namespace

void BucketGameplaySubmodule::TransferAnyKeysToAnotherBucket(SaveDataManager& manager) {
    MigrateIndex(manager, PROGRESS_MANAGER_LEVEL, BucketGameCore::PROGRESS_MANAGER_LEVEL_INDEX);
    MigrateIndex(manager, PROGRESS_MANAGER_STAGE, BucketGameCore::PROGRESS_MANAGER_STAGE_INDEX);
}

void BucketGameplaySubmodule::RemoveAnyOldKeys(SaveDataManager& manager) {
    DeleteKey(PROGRESS_MANAGER_LEVEL);
    DeleteKey(PROGRESS_MANAGER_STAGE);
}

}  // namespace BRCore
