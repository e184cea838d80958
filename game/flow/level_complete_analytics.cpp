/*
 * Collects the "level_end" figures in two steps that share static fields. Opening stores the two
 * leftover counts and the event's key; sending fills the event and closes it under that key.
 * Level, scene and play time are read only at sending, so that has to happen while the progress
 * record still names the finished level.
 */
#include "game/flow/level_complete_analytics.h"

#include <map>
#include <memory>
#include <string>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "game/analytics/generic_analytics.h"
#include "game/events/bucket_hybrid.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"

namespace OilField {

namespace {

int CurrentLevel() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
}

}  // namespace

void LevelCompelteAnalytics::OpenLevelEndEvent(int numOilRemaining, int numGasRemaining) {
    s_oilBarrelsRemaining = numOilRemaining;
    s_gasRemaining = numGasRemaining;
    s_key = GameAnalytics::Open(std::string(EVENT_NAME));
}

void LevelCompelteAnalytics::SendLevelEndEvent() {
    const int level = CurrentLevel();
    LevelManager* levels = LevelManager::Exist() ? LevelManager::Instance() : nullptr;
    GameManager* game = GameManager::Exist() ? GameManager::Instance() : nullptr;
    GameAnalytics::Close(s_key, EVENT_NAME, [&](BRAnalytics::GenericEvent& e) {
        e.SetIntParam(0, level);
        e.SetStringParam(0, levels ? levels->GetCurrentLevelSceneName() : std::string());
        // Time saved for this level at earlier quits plus the time of the running stage: 40 saved
        // and 25 now gives 65.
        e.SetIntParam(2, Brelvo::GetInt(BucketHybrid::LEVEL_DURATION, 0, std::to_string(level)) +
                             static_cast<int32_t>(game ? game->GetLevelTime() : 0));
        e.SetIntParam(3, s_oilBarrelsRemaining);
        e.SetIntParam(4, s_gasRemaining);
    });
}

}  // namespace OilField
