#pragma once
// RegisterUITypes: the core UI's content-visible components (pop-ups,
// screens, UI helpers). Called from BRCore::RegisterCoreTypes.

namespace engine {
class TypeRegistry;
}

namespace BRCore::UI {

void RegisterUITypes(engine::TypeRegistry& registry);

}  // namespace BRCore::UI
