/*
 * Makes the settings layer's content types known by name and stores the factory that start-up runs
 * to get its settings manager.
 */
#include "game_settings/register_types.h"

#include "backend_client/server/server.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/content/type_registry.h"
#include "game_settings/embedded/game_settings_asset.h"
#include "game_settings/embedded/game_settings_interface.h"
#include "game_settings/manager/game_settings_manager.h"

namespace BRGameSettings {

using namespace GameSettings;

void RegisterGameSettingsTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<GameSettingsInterface>("GameSettingsInterface");
    registry.RegisterAsset<GameSettingsAsset>("GameSettingsAsset");
}

void RegisterGameSettingsModules(BRCore::StartupModules& modules) {
    modules.gameSettings = [](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IGameSettingsManager> {
        // The cast gives null when the run has no server or one of another type; the manager then
        // works without a backend. Initialise follows before the manager is handed over, so no
        // caller sees it without its delegate.
        auto manager = std::make_unique<GameSettingsManager>(dynamic_cast<BRServer::Server*>(boot.Server()));
        manager->Initialise(dynamic_cast<GameSettingsManager::IDelegate*>(boot.GameSettingsInterface().Get()));
        return manager;
    };
}

}  // namespace BRGameSettings
