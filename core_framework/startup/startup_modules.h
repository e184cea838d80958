#pragma once
// StartupModules: where the layers above the core plug their managers into
// start-up without touching its order.
//
// It is a per-engine service (an engine::Subsystem with no frame work), so
// each run — and each test — has its own set. A layer fills the slots of
// the managers it provides before the boot scene loads:
//
//     auto& modules = engine.GetSubsystem<BRCore::StartupModules>();
//     modules.analytics = [](BRCore::Bootstrap& boot) {
//         auto m = std::make_unique<AnalyticsManager>();
//         m->Initialise(...);   // with what the slot's comment says
//         return m;
//     };
//
// The set starts with the core layer's own managers (the lifecycle relay,
// the device settings, the core UI service, the connection check and the
// load manager) already in place; a layer may
// replace any slot.
//
// Bootstrap calls each factory at its fixed place in the sequence (see
// Bootstrap::RunStartUp); an empty slot means the module is absent: its
// step is skipped and the facades answer neutrally for it. Plain managers
// are owned by Bootstrap for the whole run; component managers are added by
// their factory to the scene object Bootstrap made for them, which lives as
// long as the run.

#include <functional>
#include <memory>
#include <string_view>

#include "core_framework/facades/service_modules.h"
#include "engine/core/subsystem.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace BRCore {

class Bootstrap;

// The platform's runtime permission query and request (Android).
class IRuntimePermissions {
public:
    virtual ~IRuntimePermissions() = default;
    virtual bool HasPermission(std::string_view permission) const = 0;
    virtual void RequestPermission(std::string_view permission) = 0;
};

class StartupModules final : public engine::Subsystem {
public:
    template <class T> using ManagerFactory = std::function<std::unique_ptr<T>(Bootstrap&)>;
    // Adds the manager's component to the given object and answers it.
    template <class T> using ComponentFactory = std::function<T*(Bootstrap&, engine::SceneObject&)>;

    explicit StartupModules(engine::Engine& engine);

    // The engine whose start-up this is (for a layer that also sets up one
    // of its services while filling its slots).
    engine::Engine& GetEngine() const { return m_engine; }

    // Core step, on objects "AppDelegateLoudspeaker", "DeviceSettingsManager"
    // and (only with an input interface) "BRInputController".
    ComponentFactory<IAppLifecycleRelay> appLifecycleRelay;
    ComponentFactory<IDeviceSettings> deviceSettings;
    ManagerFactory<ICoreUI> coreUI;                     // given the core UI interface
    ComponentFactory<IInputController> inputController;  // initialised with the input interface
    ManagerFactory<INetworkSettings> networkSettings;    // initialised with the core UI interface
    ManagerFactory<IIDFAManager> idfaManager;
    ManagerFactory<IWebResources> webResources;          // initialised
    ManagerFactory<ILocalPushNotification> localPushNotification;  // not yet initialised

    // Game core: initialised with the game-core interface and the core canvas's object.
    ManagerFactory<ILoadManager> loadManager;

    // Backend client, each initialised with the server interface (the player
    // handler with the server, the device settings and the A/B system).
    ManagerFactory<IClientABTestSystem> clientABTestSystem;
    ManagerFactory<IServer> server;
    ManagerFactory<IPlayerHandler> playerHandler;

    ManagerFactory<IGameSettingsManager> gameSettings;  // with the game-settings interface
    ManagerFactory<IAnalyticsManager> analytics;        // no user id, no project configuration
    ManagerFactory<IGDPRManager> gdpr;                  // with the consent interface
    ManagerFactory<IAttributionManager> attribution;    // Bootstrap asks it to create its provider
    ManagerFactory<ITextManager> text;                  // initialised
    ManagerFactory<IAudioManager> audio;                // with the audio interface
    ComponentFactory<IHapticsManager> haptics;          // on object "Haptics", initialised

    // The platform's permission service; null: no permission is requested.
    IRuntimePermissions* permissions = nullptr;

private:
    engine::Engine& m_engine;
};

}  // namespace BRCore
