#include "gameplay_toolkit/register_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/widgets/register_widget_types.h"

namespace BRGameplay {

void RegisterToolkitTypes(engine::TypeRegistry& registry) {
    // The state machine, tweens and helpers are code-only: components embed
    // them, and settings assets (GenericConfig) and accessors are registered
    // by the game types that derive from them.
    (void)registry;
    RegisterWidgetTypes(registry);
    registry.RegisterComponent<AnimatorHelper>("AnimatorHelper");
}

}  // namespace BRGameplay
