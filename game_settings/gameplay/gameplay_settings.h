#pragma once
// GameplaySettings (document key "gameplaySettings"): the remote tuning of
// the toolkit's game modules. Each module's record stays null until a
// document carries it; a module then runs on its own defaults.

#include <cstdint>
#include <memory>

#include "backend_client/requests/server_object_base.h"
#include "game_settings/gameplay/cosmetic_settings.h"
#include "game_settings/gameplay/object_customisation_settings.h"
#include "game_settings/gameplay/prize_box_settings.h"
#include "game_settings/gameplay/progress_reward_settings.h"

namespace BRGameSettings::GameSettings {

class GameplaySettings : public BRServer::Requests::ServerObjectBase {
public:
    // For a server-driven level list, which this game does not use.
    int32_t repeatLastXLevels = 0;
    std::shared_ptr<PrizeBoxSettings> prizeBoxSettings;
    std::shared_ptr<CosmeticSettings> cosmeticSettings;
    std::shared_ptr<ProgressRewardSettings> progressRewardSettings;
    std::shared_ptr<ObjectCustomisationSettings> objectCustomisationSettings;

    // A game's own gameplay keys would be bound here; this game has none.
    void GameplayAddMappings() {}

protected:
    void AddMappings() override {
        AddMapping("repeatLastXLevels", repeatLastXLevels);
        AddMapping("prizeBoxSettings", prizeBoxSettings);
        AddMapping("cosmeticSettings", cosmeticSettings);
        AddMapping("progressRewardSettings", progressRewardSettings);
        AddMapping("objectCustomisationSettings", objectCustomisationSettings);
    }
};

}  // namespace BRGameSettings::GameSettings
