#include "gameplay_toolkit/register_types.h"

#include "engine/content/type_registry.h"

namespace BRGameplay {

void RegisterToolkitTypes(engine::TypeRegistry& registry) {
    // The state machine, tweens and helpers are code-only: components embed
    // them, and settings assets (GenericConfig) and accessors are registered
    // by the game types that derive from them.
    (void)registry;
}

}  // namespace BRGameplay
