#include "core_framework/ui/register_ui_types.h"

#include "core_framework/ui/brelvo_canvas.h"
#include "core_framework/ui/core_ui_interface.h"
#include "core_framework/ui/pop_up_force_connection.h"
#include "core_framework/ui/pop_up_info.h"
#include "core_framework/ui/screens/pop_up_settings.h"
#include "core_framework/ui/screens/screen.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/type_registry.h"

namespace BRCore::UI {

void RegisterUITypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<UIAnimator>("UIAnimator");
    registry.RegisterComponent<CoreUIInterface>("CoreUIInterface");
    registry.RegisterComponent<BrelvoCanvas>("BrelvoCanvas");
    registry.RegisterComponent<PopUpInfo>("PopUpInfo");
    registry.RegisterComponent<PopUpForceConnection>("PopUpForceConnection");
    registry.RegisterComponent<BRUserInterface::Screen>("Screen");
    registry.RegisterComponent<BRUserInterface::PopUpSettings>("PopUpSettings");
    registry.RegisterComponent<BRUserInterface::SettingsButton>("SettingsButton");
}

}  // namespace BRCore::UI
