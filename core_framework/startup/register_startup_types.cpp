/*
 * Registers the four start-up components under the names that scene content uses to create them.
 */
#include "core_framework/startup/register_startup_types.h"

#include "core_framework/save_data/save_data_interface.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/game_core_interface.h"
#include "core_framework/startup/prototype_config.h"
#include "engine/content/type_registry.h"

namespace BRCore {

// Must run before the boot scene is loaded; a changed string would no longer match content that
// names the old one.
void RegisterStartupTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<Bootstrap>("Bootstrap");
    registry.RegisterComponent<SaveDataInterface>("SaveDataInterface");
    registry.RegisterComponent<GameCoreInterface>("GameCoreInterface");
    registry.RegisterComponent<PrototypeConfig>("PrototypeConfig");
}

}  // namespace BRCore
