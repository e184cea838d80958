#include "core_framework/register_types.h"

#include "core_framework/debugging/debugger_settings_asset.h"
#include "core_framework/startup/register_startup_types.h"
#include "core_framework/ui/register_ui_types.h"
#include "engine/content/type_registry.h"

namespace BRCore {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    Debugging::RegisterDebuggingTypes(registry);
    UI::RegisterUITypes(registry);
    RegisterStartupTypes(registry);
}

}  // namespace BRCore
