#pragma once
// RegisterWidgetTypes: the toolkit's content-visible UI widgets. Called from
// BRGameplay::RegisterToolkitTypes.

namespace engine {
class TypeRegistry;
}

namespace BRGameplay {

void RegisterWidgetTypes(engine::TypeRegistry& registry);

}  // namespace BRGameplay
