#pragma once
// Bootstrap: the one component of the boot scene that starts the program.
//
// When created it makes every service manager, in one fixed order
// (RunStartUp), hands each to the Umbrella facade and keeps it for the whole
// run; then it switches on the scene objects that need those services.
// Afterwards it forwards pause, resume and quit to the managers in fixed
// orders, answers low-memory warnings, and on its first frame asks once per
// install for the storage permission. A Bootstrap in a later scene destroys
// its own object: the program starts only once.
//
// Managers of layers that are not part of the build are skipped: see
// StartupModules for how a layer supplies its managers.

#include <memory>
#include <string_view>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "core_framework/save_data/save_data_interface.h"
#include "core_framework/startup/game_core_interface.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class PreferenceStore;
class SceneObject;
}  // namespace engine

namespace BRCore {

class SaveDataManager;
class StartupModules;
namespace Stats {
class UseStatsManager;
}

class Bootstrap : public engine::Component {
public:
    static constexpr std::string_view PERMISSIONS_ASKED = "permissions_asked";
    static constexpr std::string_view WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    Bootstrap();
    ~Bootstrap() override;

    // The live start-up component, or null.
    static Bootstrap* Instance() { return s_instance; }

    void Reflect(engine::Fields& f) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    // Writes saved data that has waited too long (see SaveDataManager).
    void OnUpdate() override;
    void OnDestroyed() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnLowMemory() override;

    // Interface components set in the boot scene (any may be empty).
    const engine::Ref<engine::Component>& CoreUIInterface() const { return m_coreUIInterface; }
    const engine::Ref<engine::Component>& InputInterface() const { return m_inputInterface; }
    const engine::Ref<engine::Component>& ServerInterface() const { return m_serverInterface; }
    const engine::Ref<SaveDataInterface>& SaveDataInterfaceRef() const { return m_saveDataInterface; }
    const engine::Ref<engine::Component>& AudioInterface() const { return m_audioInterface; }
    const engine::Ref<engine::Component>& GDPRInterface() const { return m_gdprInterface; }
    const engine::Ref<engine::Component>& GameSettingsInterface() const { return m_gameSettingsInterface; }
    const engine::Ref<GameCoreInterface>& GameCoreInterfaceRef() const { return m_gameCoreInterface; }

    // Set in code when the component is made outside content (tests, tools).
    void SetSaveDataInterface(SaveDataInterface* i) { m_saveDataInterface = engine::Ref<SaveDataInterface>(i); }
    void SetInputInterface(engine::Component* i) { m_inputInterface = engine::Ref<engine::Component>(i); }
    void SetCoreUIInterface(engine::Component* i) { m_coreUIInterface = engine::Ref<engine::Component>(i); }
    void SetSceneExecutionOrder(std::vector<engine::Ref<engine::SceneObject>> objects) {
        m_sceneExecutionOrder = std::move(objects);
    }

    // Managers made so far (null when absent), for the factories of later steps.
    SaveDataManager* SaveData() const { return m_saveDataManager.get(); }
    Stats::UseStatsManager* UseStats() const { return m_useStatsManager.get(); }
    IDeviceSettings* DeviceSettings() const { return m_deviceSettingsManager; }
    ICoreUI* CoreUI() const { return m_coreUI.get(); }
    IServer* Server() const { return m_server.get(); }
    IClientABTestSystem* ClientABTestSystem() const { return m_clientABTestSystem.get(); }
    IPlayerHandler* PlayerHandler() const { return m_playerHandler.get(); }
    IAnalyticsManager* Analytics() const { return m_analyticsManager.get(); }
    bool StartUpCompleted() const { return m_startUpCompleted; }

private:
    // The start-up sequence: every manager, in this order.
    void RunStartUp();
    void InitialiseDebugging();
    bool CreateSaveDataAndUseStats();
    void CreateAppLifecycleRelay();
    void CreateDeviceSettings();
    void CreateCoreUI();
    void CreateInputController();
    void CreateNetworkSettings();
    void CreateTrackingPermission();
    void CreateWebResources();
    void CreateLocalPushNotification();
    void CreateCoreAccess();
    void CreateGameCore();
    void CreateBackendClient();
    void CreateGameSettings();
    void CreateAnalytics();
    void CreateConsent();
    void CreateAttribution();
    void CreateLocalisation();
    void ClearPendingNotifications();
    void StartSplash();
    void CreateInertAccesses();
    void CreateAudio();
    void CreateHaptics();
    void SwitchOnSceneObjects();

    void AskForStoragePermission();
    void UnloadUnusedAssets();
    engine::SceneObject& CreateServiceObject(std::string_view name);
    engine::PreferenceStore& Preferences();
    StartupModules& Modules();

    // Scene data.
    engine::Ref<engine::Component> m_coreUIInterface;
    engine::Ref<engine::Component> m_inputInterface;
    engine::Ref<engine::Component> m_serverInterface;
    engine::Ref<SaveDataInterface> m_saveDataInterface;
    engine::Ref<engine::Component> m_adsInterface;
    engine::Ref<engine::Component> m_audioInterface;
    engine::Ref<engine::Component> m_gdprInterface;
    engine::Ref<engine::Component> m_gameSettingsInterface;
    engine::Ref<engine::Component> m_ratingInterface;
    engine::Ref<engine::Component> m_marketInterface;
    engine::Ref<engine::Component> m_crossPromotionInterface;
    engine::Ref<GameCoreInterface> m_gameCoreInterface;
    engine::Ref<engine::Component> m_splashInterface;
    std::vector<engine::Ref<engine::SceneObject>> m_sceneExecutionOrder;

    // Managers, owned for the whole run (component managers by their objects).
    std::unique_ptr<SaveDataManager> m_saveDataManager;
    std::unique_ptr<Stats::UseStatsManager> m_useStatsManager;
    IAppLifecycleRelay* m_appDelegateLoudspeaker = nullptr;
    IDeviceSettings* m_deviceSettingsManager = nullptr;
    std::unique_ptr<ILocalPushNotification> m_localPushNotification;
    std::unique_ptr<ICoreUI> m_coreUI;
    IInputController* m_inputController = nullptr;
    std::unique_ptr<INetworkSettings> m_networkSettingsManager;
    std::unique_ptr<IIDFAManager> m_idfaManager;
    std::unique_ptr<IWebResources> m_webResourcesManager;
    std::unique_ptr<IServer> m_server;
    std::unique_ptr<IPlayerHandler> m_playerHandler;
    std::unique_ptr<IClientABTestSystem> m_clientABTestSystem;
    std::unique_ptr<IGameSettingsManager> m_gameSettingsManager;
    std::unique_ptr<IAnalyticsManager> m_analyticsManager;
    std::unique_ptr<ITextManager> m_textManager;
    std::unique_ptr<IGDPRManager> m_gdprManager;
    std::unique_ptr<IAudioManager> m_audioManager;
    IHapticsManager* m_hapticsManager = nullptr;
    std::unique_ptr<IAttributionManager> m_attributionManager;
    std::unique_ptr<ILoadManager> m_loadManager;

    // Used only when the run has no preference store of its own.
    std::unique_ptr<engine::PreferenceStore> m_fallbackPreferences;
    bool m_startUpCompleted = false;

    static Bootstrap* s_instance;
};

}  // namespace BRCore
