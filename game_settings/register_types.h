#pragma once
// The settings layer's start-up hooks.
//  - RegisterGameSettingsTypes: the content-visible types
//    (GameSettingsInterface, GameSettingsAsset). Called once, before content
//    is loaded.
//  - RegisterGameSettingsModules: fills the start-up slot `gameSettings`
//    with the GameSettingsManager, made with the run's backend client (or
//    none) and initialised with the boot scene's GameSettingsInterface.
//    The backend client learns the settings document type ("game") through
//    BackendStartup::registerSettingsDocument =
//    &GameSettings::RegisterSettingsDocument, set where the backend is
//    configured.

namespace engine {
class TypeRegistry;
}

namespace BRCore {
class StartupModules;
}

namespace BRGameSettings {

void RegisterGameSettingsTypes(engine::TypeRegistry& registry);
void RegisterGameSettingsModules(BRCore::StartupModules& modules);

}  // namespace BRGameSettings
