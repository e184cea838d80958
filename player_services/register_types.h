#pragma once
// The player-services layer's part of start-up: the content-visible types
// it names in the type registry, and the managers it plugs into the
// start-up slots (StartupModules). The app calls both once, before the boot
// scene loads; each service adds its own lines here.

namespace engine {
class TypeRegistry;
}
namespace BRCore {
class StartupModules;
}

namespace BRServices {

void RegisterServiceTypes(engine::TypeRegistry& registry);
void RegisterServiceModules(BRCore::StartupModules& modules);

}  // namespace BRServices
