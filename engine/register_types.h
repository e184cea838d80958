#pragma once
// The engine's content-visible components and assets, by the names content
// files use. Called once at start-up, before the other layers' own
// registration functions.

namespace engine {

class TypeRegistry;

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
