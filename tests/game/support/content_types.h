#pragma once
// Every layer's content-visible types, lowest layer first, as the app
// registers them: for tests that load the shipped scenes, which name types
// of every layer.

#include "backend_client/startup/backend_startup.h"
#include "core_framework/register_types.h"
#include "engine/content/type_registry.h"
#include "engine/register_types.h"
#include "game/register_types.h"
#include "game_settings/register_types.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/register_types.h"

namespace test_game {

inline void RegisterAllContentTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineTypes(registry);
    BRCore::RegisterCoreTypes(registry);
    BRServer::RegisterBackendTypes(registry);
    BRServices::RegisterServiceTypes(registry);
    BRGameplay::RegisterToolkitTypes(registry);
    BRGameSettings::RegisterGameSettingsTypes(registry);
    OilField::RegisterGameTypes(registry);
}

}  // namespace test_game
