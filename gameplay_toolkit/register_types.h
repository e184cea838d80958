#pragma once
// RegisterToolkitTypes: names the gameplay toolkit's content-visible
// components and data assets in the type registry. Called once at start-up,
// after the core framework's registration and before content is loaded.

namespace engine {
class TypeRegistry;
}

namespace BRGameplay {

void RegisterToolkitTypes(engine::TypeRegistry& registry);

}  // namespace BRGameplay
