#include "gameplay_toolkit/widgets/register_widget_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/widgets/fade_widget.h"

namespace BRGameplay {

void RegisterWidgetTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<FadeWidget>("FadeWidget");
}

}  // namespace BRGameplay
