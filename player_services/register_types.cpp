#include "player_services/register_types.h"

#include <memory>

#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/content/type_registry.h"
#include "player_services/localisation/text_manager.h"

namespace BRServices {

void RegisterServiceTypes(engine::TypeRegistry& registry) { (void)registry; }

void RegisterServiceModules(BRCore::StartupModules& modules) {
    modules.text = [](BRCore::Bootstrap&) {
        auto text = std::make_unique<BRLocalisation::TextManager>();
        text->Initialise();
        return text;
    };
}

}  // namespace BRServices
