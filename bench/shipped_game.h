#pragma once
// The shipped game as the benchmarks run it: every layer's content types
// named, the content folder of the build, and an engine on a simulated
// 60 Hz clock over the given preferences with the game's physics layers.
// The caller loads the boot scene ("Boot") when it is ready for it (after
// giving the engine a window's display, say).

#include <memory>

#include "core_framework/register_types.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/register_types.h"
#include "game/register_types.h"
#include "game_settings/register_types.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/register_types.h"

namespace bench {

inline std::unique_ptr<engine::Engine> MakeGameEngine(engine::PreferenceStore& preferences) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    engine::RegisterEngineTypes(registry);
    BRCore::RegisterCoreTypes(registry);
    BRServices::RegisterServiceTypes(registry);
    BRGameplay::RegisterToolkitTypes(registry);
    BRGameSettings::RegisterGameSettingsTypes(registry);
    OilField::RegisterGameTypes(registry);
    engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
    auto engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
    engine->SetPreferences(&preferences);
    OilField::ApplyGamePhysics(*engine);
    return engine;
}

}  // namespace bench
