#pragma once
// RegisterCoreTypes: names the core framework's content-visible components
// and data assets in the type registry. Called once at start-up, before
// content is loaded.

namespace engine {
class TypeRegistry;
}

namespace BRCore {

void RegisterCoreTypes(engine::TypeRegistry& registry);

}  // namespace BRCore
