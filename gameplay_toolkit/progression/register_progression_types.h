#pragma once
// Registers experience, score and ranking components and assets by name.

namespace engine {
class TypeRegistry;
}

namespace BRGameplay {

void RegisterProgressionTypes(engine::TypeRegistry& registry);

}  // namespace BRGameplay
