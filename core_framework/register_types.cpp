/*
 * Fills the caller's type registry: the debugging, UI and start-up registration functions each get
 * the same registry first, then the input, splash and loading components are added directly. No
 * state is kept here.
 */
#include "core_framework/register_types.h"

#include "core_framework/debugging/debugger_settings_asset.h"
#include "core_framework/input/br_input_controller.h"
#include "core_framework/input/core_input_interface.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/loading/br_load_screen.h"
#include "core_framework/loading/splash_screen_interface.h"
#include "core_framework/loading/splash_screen_ui.h"
#include "core_framework/startup/register_startup_types.h"
#include "core_framework/ui/register_ui_types.h"
#include "engine/content/type_registry.h"

namespace BRCore {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    Debugging::RegisterDebuggingTypes(registry);
    UI::RegisterUITypes(registry);
    RegisterStartupTypes(registry);
    // The template argument picks the C++ type and the string is the name it is registered under.
    // The two are independent, so renaming a class leaves its registered name alone; namespaces
    // are not part of it, as with BRLoadGameSettings below.
    registry.RegisterComponent<Input::BRInputController>("BRInputController");
    registry.RegisterComponent<Input::CoreInputInterface>("CoreInputInterface");
    // Splash, loading screen and load gate.
    registry.RegisterComponent<SplashScreenInterface>("SplashScreenInterface");
    registry.RegisterComponent<SplashScreenUI>("SplashScreenUI");
    registry.RegisterComponent<BRGameCore::BRLoadScreen>("BRLoadScreen");
    registry.RegisterComponent<BRGameCore::LoadGame::BRLoadGameSettings>("BRLoadGameSettings");
}

}  // namespace BRCore
