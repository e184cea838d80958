#pragma once
// The game layer's start-up hooks, called by the app before the boot scene
// loads and after the lower layers' own:
//   RegisterGameTypes   names the game's content-visible components and
//                       data assets in the type registry;
//   RegisterGameModules fills the start-up slots the game provides managers
//                       for (see BRCore::StartupModules).

namespace engine {
class TypeRegistry;
}
namespace BRCore {
class StartupModules;
}

namespace OilField {

void RegisterGameTypes(engine::TypeRegistry& registry);
void RegisterGameModules(BRCore::StartupModules& modules);

}  // namespace OilField
