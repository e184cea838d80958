#pragma once
// Registers the customisation shop's assets and components by name.

namespace engine {
class TypeRegistry;
}

namespace BRGameplay {

void RegisterCustomisationTypes(engine::TypeRegistry& registry);

}  // namespace BRGameplay
