/*
 * Supplies the factories for the managers that the core layer itself provides. The constructor
 * only stores lambdas; nothing is made until Bootstrap calls them during start-up, passing itself
 * so they can read its scene interfaces and earlier managers. Factories given a scene object
 * return a raw pointer to a component which that object owns, while the others return a unique_ptr
 * that Bootstrap keeps.
 */
#include "core_framework/startup/startup_modules.h"

#include "core_framework/device_settings/app_delegate_loudspeaker.h"
#include "core_framework/device_settings/device_settings_manager.h"
#include "core_framework/input/br_input_controller.h"
#include "core_framework/input/core_input_interface.h"
#include "core_framework/loading/br_load_manager.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/ui/core_ui.h"
#include "core_framework/ui/core_ui_interface.h"
#include "core_framework/ui/network_settings_manager.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace BRCore {

namespace {

// Gives null both when the scene sets no interface and when the component set is not a delegate.
// Core UI and network settings share it, so they get the same delegate.
UI::CoreUI::IDelegate* CoreUIDelegate(Bootstrap& boot) {
    engine::Component* component = boot.CoreUIInterface().Get();
    return component ? dynamic_cast<UI::CoreUI::IDelegate*>(component) : nullptr;
}

}  // namespace

StartupModules::StartupModules(engine::Engine& engine) : m_engine(engine) {
    // The device's side of the app, through the engine's native bridge.
    appLifecycleRelay = [](Bootstrap&, engine::SceneObject& object) -> IAppLifecycleRelay* {
        return &object.AddComponent<Utils::AppDelegateLoudspeaker>();
    };
    deviceSettings = [](Bootstrap&, engine::SceneObject& object) -> IDeviceSettings* {
        return &object.AddComponent<Utils::DeviceSettingsManager>();
    };
    coreUI = [](Bootstrap& boot) -> std::unique_ptr<ICoreUI> {
        auto coreUI = std::make_unique<UI::CoreUI>();
        coreUI->Initialise(CoreUIDelegate(boot));
        return coreUI;
    };
    // An input interface of another kind leaves the controller at its defaults.
    inputController = [](Bootstrap& boot, engine::SceneObject& object) -> IInputController* {
        auto* controller = &object.AddComponent<Input::BRInputController>();
        // The cast of a null pointer is null too, so an empty interface and one of another kind
        // both take the defaults branch.
        auto* settings = dynamic_cast<Input::CoreInputInterface*>(boot.InputInterface().Get());
        if (settings) {
            controller->Initialise(*settings);
        } else {
            const Input::CoreInputInterface defaults;
            controller->Initialise(defaults);
        }
        return controller;
    };
    networkSettings = [](Bootstrap& boot) -> std::unique_ptr<INetworkSettings> {
        auto network = std::make_unique<UI::NetworkSettingsManager>();
        network->Initialise(CoreUIDelegate(boot));
        return network;
    };
    // The loading screen goes under the core canvas's object.
    loadManager = [](Bootstrap& boot) -> std::unique_ptr<ILoadManager> {
        auto manager = std::make_unique<BRGameCore::BRLoadManager>();
        // Relies on Bootstrap having made the core UI already. With no core UI or no canvas, the
        // manager is initialised with a null parent object.
        engine::Canvas* canvas = boot.CoreUI() ? boot.CoreUI()->GetCanvas() : nullptr;
        manager->Initialise(boot.GameCoreInterfaceRef().Get(), canvas ? &canvas->GetObject() : nullptr);
        return manager;
    };
}

}  // namespace BRCore
