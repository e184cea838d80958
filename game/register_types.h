#pragma once
// The game layer's start-up hooks, called by the app before the boot scene
// loads and after the lower layers' own:
//   RegisterGameTypes   names the game's content-visible components and
//                       data assets in the type registry;
//   RegisterGameModules fills the start-up slots the game provides managers
//                       for (see BRCore::StartupModules).
//   ApplyGamePhysics    names the physics layers the game's triggers are
//                       sorted by and sets the collision matrix and gravity
//                       from "Configs/PhysicsSettings"; false (with the
//                       reason) when the asset is missing or wrong. Without
//                       it the player's triggers match nothing.

#include <string>

namespace engine {
class Engine;
class TypeRegistry;
}
namespace BRCore {
class StartupModules;
}

namespace OilField {

void RegisterGameTypes(engine::TypeRegistry& registry);
void RegisterGameModules(BRCore::StartupModules& modules);
bool ApplyGamePhysics(engine::Engine& engine, std::string* error = nullptr);

}  // namespace OilField
