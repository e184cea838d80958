#include "game/register_types.h"

#include "core_framework/startup/startup_modules.h"
#include "engine/content/type_registry.h"
#include "game/events/config_params.h"
#include "game/events/game_tags_layers.h"
#include "game/events/project_components.h"
#include "game/events/project_save_data_interface.h"

namespace OilField {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<ProjectSaveDataInterface>("ProjectSaveDataInterface");
    registry.RegisterComponent<GameTagsLayers>("GameTagsLayers");
    registry.RegisterComponent<ProjectSceneRoot>("ProjectSceneRoot");
    registry.RegisterComponent<ProjectDebugPageCreator>("ProjectDebugPageCreator");
    registry.RegisterAsset<ConfigParams>("ConfigParams");
}

void RegisterGameModules(BRCore::StartupModules& modules) {
    // The game brings no start-up managers of its own yet.
    (void)modules;
}

}  // namespace OilField
