#pragma once
// Setting up and forgetting the shipped game in a test: every layer's
// content types over the shipped content folder, and afterwards the
// process-wide state a played stage leaves behind (the held level, the
// static event hubs, the load gate, the resource cache).

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "tests/game/support/content_types.h"

namespace test_game {

inline void UseShippedContent(engine::TypeRegistry& registry) {
    RegisterAllContentTypes(registry);
    engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
    engine::Resources::SetRegistry(&registry);
}

// After the engine that played is gone. A finished stage's level is held
// until the next stage loads, and a test usually ends before that.
inline void ForgetShippedGame() {
    OilField::HybridSaveManager::ReleaseLevel();
    BRCore::CoreEvents::RemoveAllListenersForTesting();
    BRGameCore::BRLoadEvents::RemoveAllListenersForTesting();
    BRGameCore::LoadGame::BRLoadGameSettings::ResetForTesting();
    OilField::GameplayEvents::RemoveAllListenersForTesting();
    engine::Resources::ClearCache();
    engine::Resources::SetRegistry(nullptr);
    engine::Resources::SetRoot({});
}

}  // namespace test_game
