#pragma once
// RegisterStartupTypes: the start-up components the boot scene names
// (Bootstrap and the interface components it reads).

namespace engine {
class TypeRegistry;
}

namespace BRCore {

void RegisterStartupTypes(engine::TypeRegistry& registry);

}  // namespace BRCore
