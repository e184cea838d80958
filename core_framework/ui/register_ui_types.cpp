/*
 * Ties the core UI's component classes to the string names that the content type registry knows
 * them by.
 */
#include "core_framework/ui/register_ui_types.h"

#include "core_framework/ui/brelvo_canvas.h"
#include "core_framework/ui/core_ui_interface.h"
#include "core_framework/ui/helpers/layout_gameobject_in_grid.h"
#include "core_framework/ui/helpers/loading_spinner_widget.h"
#include "core_framework/ui/helpers/non_drawing_graphic.h"
#include "core_framework/ui/helpers/object_limit.h"
#include "core_framework/ui/helpers/pause_time_scale.h"
#include "core_framework/ui/helpers/ui_follow_world_space_object.h"
#include "core_framework/ui/helpers/ui_text_lookup.h"
#include "core_framework/ui/pop_up_force_connection.h"
#include "core_framework/ui/pop_up_info.h"
#include "core_framework/ui/screens/pop_up_settings.h"
#include "core_framework/ui/screens/screen.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/type_registry.h"

namespace BRCore::UI {

// Each string is the class name without its namespace, but nothing derives it from the class:
// renaming a class in C++ leaves its registered name as it was until the string is edited too.
void RegisterUITypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<UIAnimator>("UIAnimator");
    registry.RegisterComponent<CoreUIInterface>("CoreUIInterface");
    registry.RegisterComponent<BrelvoCanvas>("BrelvoCanvas");
    // Pop-up classes are registered one by one. PopUpBase has no entry here, so a new pop-up type
    // needs its own line.
    registry.RegisterComponent<PopUpInfo>("PopUpInfo");
    registry.RegisterComponent<PopUpForceConnection>("PopUpForceConnection");
    // The next three classes come from BRUserInterface, while the rest are named from within
    // BRCore::UI. The strings do not show the difference, so a class of the same name in the other
    // namespace would need a different string.
    registry.RegisterComponent<BRUserInterface::Screen>("Screen");
    registry.RegisterComponent<BRUserInterface::PopUpSettings>("PopUpSettings");
    registry.RegisterComponent<BRUserInterface::SettingsButton>("SettingsButton");
    registry.RegisterComponent<LoadingSpinnerWidget>("LoadingSpinnerWidget");
    registry.RegisterComponent<NonDrawingGraphic>("NonDrawingGraphic");
    registry.RegisterComponent<PauseTimeScale>("PauseTimeScale");
    registry.RegisterComponent<UIFollowWorldSpaceObject>("UIFollowWorldSpaceObject");
    registry.RegisterComponent<UITextLookup>("UITextLookup");
    registry.RegisterComponent<LayoutGameobjectInGrid>("LayoutGameobjectInGrid");
    registry.RegisterComponent<ObjectLimit>("ObjectLimit");
}

}  // namespace BRCore::UI
