#include "game/flow/level_complete_analytics.h"

#include <map>
#include <memory>
#include <string>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "game/events/bucket_hybrid.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"

namespace OilField {

namespace {

// An open analytics record with numbered int and string parameters.
class LevelEndEvent : public BRCore::IAnalyticsEvent {
public:
    std::string_view EventName() const override { return LevelCompelteAnalytics::EVENT_NAME; }
    std::map<int, int64_t> ints;
    std::map<int, std::string> strings;
};

int CurrentLevel() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
}

}  // namespace

void LevelCompelteAnalytics::OpenLevelEndEvent(int numOilRemaining, int numGasRemaining) {
    s_oilBarrelsRemaining = numOilRemaining;
    s_gasRemaining = numGasRemaining;
    if (auto* analytics = BRCore::Umbrella::Analytics()) s_key = analytics->AddEventWithKey(std::make_shared<LevelEndEvent>());
}

void LevelCompelteAnalytics::SendLevelEndEvent() {
    auto* analytics = BRCore::Umbrella::Analytics();
    if (!analytics) return;
    auto* event = analytics->GetOrJoinEventWithKey<LevelEndEvent>(s_key);
    if (!event) return;
    const int level = CurrentLevel();
    LevelManager* levels = LevelManager::Exist() ? LevelManager::Instance() : nullptr;
    GameManager* game = GameManager::Exist() ? GameManager::Instance() : nullptr;
    event->ints[0] = level;
    event->strings[0] = levels ? levels->GetCurrentLevelSceneName() : std::string();
    event->ints[2] = Brelvo::GetInt(BucketHybrid::LEVEL_DURATION, 0, std::to_string(level)) +
                     (game ? game->GetLevelTime() : 0);
    event->ints[3] = s_oilBarrelsRemaining;
    event->ints[4] = s_gasRemaining;
    analytics->CloseEventWithKey<LevelEndEvent>(s_key);
}

}  // namespace OilField
