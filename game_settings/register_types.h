#pragma once
// The settings layer's start-up hooks.
//  - RegisterGameSettingsTypes: the content-visible types
//    (GameSettingsInterface, GameSettingsAsset). Called once, before content
//    is loaded.
//  - RegisterGameSettingsModules: fills the engine's start-up slot
//    `gameSettings` with the GameSettingsManager, made with the run's
//    backend client (or none) and initialised with the boot scene's
//    GameSettingsInterface, and has the backend client register the
//    settings document type ("game") among its own. Call it before the
//    boot scene loads.

namespace engine {
class Engine;
class TypeRegistry;
}  // namespace engine

namespace BRGameSettings {

void RegisterGameSettingsTypes(engine::TypeRegistry& registry);
void RegisterGameSettingsModules(engine::Engine& engine);

}  // namespace BRGameSettings
