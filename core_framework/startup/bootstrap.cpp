/*
 * Turns the creation of one boot-scene component into a running set of services. OnCreated claims
 * s_instance and calls RunStartUp, which makes the save data and use stats directly and the other
 * managers through the factories in StartupModules, then passes raw pointers to Umbrella while the
 * ownership stays here. Later steps read what earlier ones stored, so the order is part of the
 * contract. After that the engine callbacks forward to whichever managers exist, which is why they
 * test for null, and teardown resets Umbrella before its pointers can go stale.
 */
#include "core_framework/startup/bootstrap.h"

#include "core_framework/debugging/debugger.h"
#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/startup/startup_modules.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRCore {

// Holds the component that won start-up. Callbacks compare it with this, so a duplicate awaiting
// destruction neither forwards events nor resets Umbrella.
Bootstrap* Bootstrap::s_instance = nullptr;

Bootstrap::Bootstrap() = default;

// Covers a component deleted without OnDestroyed having run. After OnDestroyed s_instance is
// already null, so the body is skipped and Umbrella is reset once.
Bootstrap::~Bootstrap() {
    if (s_instance == this) {
        s_instance = nullptr;
        Umbrella::Reset();
    }
}

// The strings are the names under which scene data meets these members, so renaming one here parts
// it from existing content. m_splashInterface is left out because StartSplash finds it at run
// time.
void Bootstrap::Reflect(engine::Fields& f) {
    f("m_coreUIInterface", m_coreUIInterface);
    f("m_inputInterface", m_inputInterface);
    f("m_serverInterface", m_serverInterface);
    f("m_saveDataInterface", m_saveDataInterface);
    f("m_adsInterface", m_adsInterface);
    f("m_audioInterface", m_audioInterface);
    f("m_gdprInterface", m_gdprInterface);
    f("m_gameSettingsInterface", m_gameSettingsInterface);
    f("m_ratingInterface", m_ratingInterface);
    f("m_marketInterface", m_marketInterface);
    f("m_crossPromotionInterface", m_crossPromotionInterface);
    f("m_gameCoreInterface", m_gameCoreInterface);
    f("m_sceneExecutionOrder", m_sceneExecutionOrder);
}

void Bootstrap::OnCreated() {
    if (s_instance) {
        // A later scene with its own start-up object: the program already runs.
        GetEngine().Destroy(GetObject());
        return;
    }
    // Set before RunStartUp so that Instance() already answers for factories and event handlers
    // that run during start-up.
    s_instance = this;
    // The component may sit below other objects, so the walk ends at the topmost ancestor and the
    // whole tree is kept. CreateServiceObject relies on this for the siblings it adds.
    engine::Transform* root = &GetTransform();
    while (root->Parent()) root = root->Parent();
    GetEngine().KeepAcrossSceneLoads(root->GetObject());
    RunStartUp();
}

void Bootstrap::OnDestroyed() {
    if (s_instance != this) return;
    // The accesses point at managers that die with this component.
    s_instance = nullptr;
    Umbrella::Reset();
}

// ---------------------------------------------------------------------------
// Start-up. Every step runs synchronously, in this order; a step whose
// module is not part of the build is skipped.

void Bootstrap::RunStartUp() {
    InitialiseDebugging();

    // A false result leaves the component alive as s_instance but with no managers, no Umbrella
    // accesses, the scene objects not switched on and StartUpCompleted() false.
    if (!CreateSaveDataAndUseStats()) return;  // no start-up over an ambiguous store
    CreateAppLifecycleRelay();
    CreateDeviceSettings();
    CreateCoreUI();
    CreateInputController();
    CreateNetworkSettings();
    CreateTrackingPermission();
    CreateWebResources();
    CreateLocalPushNotification();
    CreateCoreAccess();

    CreateGameCore();
    CreateBackendClient();
    CreateGameSettings();
    CreateAnalytics();
    CreateConsent();
    CreateAttribution();
    CreateLocalisation();
    ClearPendingNotifications();
    StartSplash();
    CreateInertAccesses();
    CreateAudio();
    CreateHaptics();

    // Comes last because these objects expect the services to be there. Code that runs inside
    // their activation still sees StartUpCompleted() as false.
    SwitchOnSceneObjects();
    m_startUpCompleted = true;
}

void Bootstrap::InitialiseDebugging() { Debugging::Debugger::Init(); }

// The store becomes a member only after Initialise succeeds. On failure the local is freed and
// m_saveDataManager stays null, so OnUpdate, pause and quit pass over it.
bool Bootstrap::CreateSaveDataAndUseStats() {
    auto store = std::make_unique<SaveDataManager>(Preferences());
    if (!store->Initialise(m_saveDataInterface.Get())) {
        engine::Log::Error("start-up stopped: the saved-data buckets claim one key name twice");
        return false;
    }
    m_saveDataManager = std::move(store);
    m_useStatsManager = std::make_unique<Stats::UseStatsManager>();
    // The use stats work on the store through a raw pointer, so it must be initialised first and
    // outlive them.
    m_useStatsManager->Initialise(m_saveDataManager.get());
    return true;
}

void Bootstrap::CreateAppLifecycleRelay() {
    if (!Modules().appLifecycleRelay) return;
    engine::SceneObject& object = GetEngine().CreateObject("AppDelegateLoudspeaker");
    GetEngine().KeepAcrossSceneLoads(object);
    // The factory may return null, in which case the new object remains but OnLowMemory keeps
    // answering the warnings itself.
    m_appDelegateLoudspeaker = Modules().appLifecycleRelay(*this, object);
    if (!m_appDelegateLoudspeaker) return;
    m_appDelegateLoudspeaker->SetReadyForMessages();
    m_appDelegateLoudspeaker->MemoryWarning().Add([this] { UnloadUnusedAssets(); }, *this);
}

void Bootstrap::CreateDeviceSettings() {
    if (!Modules().deviceSettings) return;
    // The service object is made only once a factory is known to exist, so a build without one
    // gets no empty object. The component belongs to that object, hence the raw pointer.
    m_deviceSettingsManager = Modules().deviceSettings(*this, CreateServiceObject("DeviceSettingsManager"));
}

void Bootstrap::CreateCoreUI() {
    if (Modules().coreUI) m_coreUI = Modules().coreUI(*this);
}

void Bootstrap::CreateInputController() {
    // Needs both a factory and an input interface set in the scene; without either,
    // m_inputController stays null and Umbrella receives that null.
    if (!m_inputInterface || !Modules().inputController) return;
    engine::SceneObject& object = GetEngine().CreateObject("BRInputController");
    m_inputController = Modules().inputController(*this, object);
    GetEngine().KeepAcrossSceneLoads(object);
}

void Bootstrap::CreateNetworkSettings() {
    if (Modules().networkSettings) m_networkSettingsManager = Modules().networkSettings(*this);
}

void Bootstrap::CreateTrackingPermission() {
    if (Modules().idfaManager) m_idfaManager = Modules().idfaManager(*this);
    // Sent even when no manager was made, so listeners waiting for this step are not held up in
    // builds without one.
    CoreEvents::SendOnIDFACompleted();
}

void Bootstrap::CreateWebResources() {
    if (Modules().webResources) m_webResourcesManager = Modules().webResources(*this);
}

void Bootstrap::CreateLocalPushNotification() {
    if (Modules().localPushNotification) m_localPushNotification = Modules().localPushNotification(*this);
}

void Bootstrap::CreateCoreAccess() {
    // Must follow the steps that fill these nine members, since the pointers are read at this
    // moment. A manager made afterwards would stay null in the facade until passed again.
    Umbrella::InitialiseCoreUmbrella(m_saveDataManager.get(), m_useStatsManager.get(), m_deviceSettingsManager,
                                     m_localPushNotification.get(), m_coreUI.get(), m_networkSettingsManager.get(),
                                     m_webResourcesManager.get(), m_inputController, m_idfaManager.get());
}

// Runs after CreateCoreUI because the load manager's factory looks up the core canvas through
// CoreUI().
void Bootstrap::CreateGameCore() {
    if (Modules().loadManager) m_loadManager = Modules().loadManager(*this);
    Umbrella::InitialiseGameCoreUmbrella(m_loadManager.get());
}

// The test system is made before the server, so the server's factory can already reach it through
// ClientABTestSystem(). The forced mode is set up before it is queried, and the answer decides
// whether a player handler exists: when forced, m_playerHandler stays null and Umbrella gets null
// for it.
void Bootstrap::CreateBackendClient() {
    if (Modules().clientABTestSystem) m_clientABTestSystem = Modules().clientABTestSystem(*this);
    if (Modules().server) m_server = Modules().server(*this);
    bool forcedAB = false;
    if (m_server) {
        m_server->SetupForcedABMode();
        forcedAB = m_server->IsForcedABMode();
    }
    if (!forcedAB && Modules().playerHandler) m_playerHandler = Modules().playerHandler(*this);
    Umbrella::InitialiseServerUmbrella(m_server.get(), m_clientABTestSystem.get(), m_playerHandler.get());
}

// Umbrella is initialised even when the factory is absent, with null as the manager. Analytics,
// consent, localisation, audio and haptics follow the same pattern.
void Bootstrap::CreateGameSettings() {
    if (Modules().gameSettings) m_gameSettingsManager = Modules().gameSettings(*this);
    Umbrella::InitialiseGameSettingsUmbrella(m_gameSettingsManager.get());
}

void Bootstrap::CreateAnalytics() {
    if (Modules().analytics) m_analyticsManager = Modules().analytics(*this);
    Umbrella::InitialiseAnalyticsUmbrella(m_analyticsManager.get());
}

void Bootstrap::CreateConsent() {
    if (Modules().gdpr) m_gdprManager = Modules().gdpr(*this);
    Umbrella::InitialiseGDPRUmbrella(m_gdprManager.get());
}

void Bootstrap::CreateAttribution() {
    if (Modules().attribution) m_attributionManager = Modules().attribution(*this);
    // Creating the provider is a separate call made after the manager is stored, so
    // m_attributionManager is already set while it runs. This step gives Umbrella nothing.
    if (m_attributionManager) m_attributionManager->CreateProvider();
}

void Bootstrap::CreateLocalisation() {
    if (Modules().text) m_textManager = Modules().text(*this);
    Umbrella::InitialiseLocalisationUmbrella(m_textManager.get());
}

void Bootstrap::ClearPendingNotifications() {
    // The object has existed since CreateLocalPushNotification; its Initialise waits until here,
    // after the text manager has been set up.
    if (m_localPushNotification) m_localPushNotification->Initialise();
}

void Bootstrap::StartSplash() {
    auto* splash = GetObject().GetComponent<ISplashScreen>();
    // ISplashScreen is found on this same object and cast across to Component so that a Ref can
    // hold it.
    m_splashInterface = splash ? engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(splash))
                               : engine::Ref<engine::Component>();
    // Without a splash screen the completion event is sent at once, so whatever waits for it can
    // go on.
    if (splash) splash->Initialise();
    else CoreEvents::SendOnSplashScreenCompleted();
}

// These four accesses take no manager, so they are set up whatever modules the build has.
void Bootstrap::CreateInertAccesses() {
    Umbrella::InitialiseAdsUmbrella();
    Umbrella::InitialiseCrossPromotionUmbrella();
    Umbrella::InitialiseMarketUmbrella();
    Umbrella::InitialiseRatingUmbrella();
}

void Bootstrap::CreateAudio() {
    if (Modules().audio) m_audioManager = Modules().audio(*this);
    Umbrella::InitialiseAudioUmbrella(m_audioManager.get());
}

void Bootstrap::CreateHaptics() {
    if (Modules().haptics) m_hapticsManager = Modules().haptics(*this, CreateServiceObject("Haptics"));
    Umbrella::InitialiseHapticsUmbrella(m_hapticsManager);
}

void Bootstrap::SwitchOnSceneObjects() {
    // Entries are switched on in list order and an empty one does not stop the rest: with three
    // entries and the second missing, 0 and 2 become active and the warning names scene object 1.
    for (size_t i = 0; i < m_sceneExecutionOrder.size(); ++i) {
        if (engine::SceneObject* object = m_sceneExecutionOrder[i].Get()) object->SetActive(true);
        else engine::Log::Warning("start-up: scene object " + std::to_string(i) + " to switch on is missing");
    }
}

// ---------------------------------------------------------------------------

engine::SceneObject& Bootstrap::CreateServiceObject(std::string_view name) {
    // Beside the start-up object, which is a root kept across scene loads.
    engine::SceneObject& object = GetEngine().CreateObject(std::string(name), GetTransform().Parent());
    // With a parent, the object is already inside the tree kept by OnCreated. Without one it is a
    // root of its own and must be kept separately.
    if (!object.GetTransform().Parent()) GetEngine().KeepAcrossSceneLoads(object);
    return object;
}

// The fallback is made once and then reused, so the saved data and the permission flag share one
// store and the warning is logged once.
engine::PreferenceStore& Bootstrap::Preferences() {
    if (engine::PreferenceStore* store = GetEngine().Preferences()) return *store;
    if (!m_fallbackPreferences) {
        engine::Log::Warning("start-up: this run has no preference store; saved data lives in memory only");
        m_fallbackPreferences = std::make_unique<engine::MemoryPreferenceStore>();
    }
    return *m_fallbackPreferences;
}

StartupModules& Bootstrap::Modules() { return GetEngine().GetSubsystem<StartupModules>(); }

void Bootstrap::OnFirstFrame() {
    if (s_instance == this) AskForStoragePermission();
}

void Bootstrap::AskForStoragePermission() {
    engine::PreferenceStore& prefs = Preferences();
    // A missing entry reads as 0, meaning not asked yet. The run that reaches the bridge stores 1,
    // and later runs on the same store return here.
    if (prefs.GetInt(PERMISSIONS_ASKED, 0) != 0) return;
    // Already held: leave the preference unset so later runs check again.
    if (m_deviceSettingsManager && m_deviceSettingsManager->HasStoragePermission()) return;
    // Without a bridge nobody is asked: keep the one ask for a run that has one.
    IRuntimePermissions* permissions = Modules().permissions;
    if (!permissions) return;
    // Stored before the request, so the user is asked at most once whatever they answer.
    prefs.SetInt(PERMISSIONS_ASKED, 1);
    if (!permissions->HasPermission(WRITE_EXTERNAL_STORAGE)) permissions->RequestPermission(WRITE_EXTERNAL_STORAGE);
}

void Bootstrap::OnUpdate() {
    // Needs no instance check, since a duplicate never ran start-up and has no store. Unscaled
    // time keeps the delay independent of the game's time scale.
    if (m_saveDataManager) m_saveDataManager->FlushIfDue(GetEngine().GetTime().UnscaledSinceStart());
}

// The same order serves pausing and resuming. Analytics hears of the suspension before any
// listener, and the use stats go before the store they were initialised with, so that anything
// they write comes ahead of its own pause step. The low-priority event closes the sequence.
void Bootstrap::OnApplicationPause(bool paused) {
    if (s_instance != this) return;
    if (m_analyticsManager) m_analyticsManager->OnSuspension(paused);
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(paused);
    if (m_useStatsManager) m_useStatsManager->DoOnApplicationPause(paused);
    if (m_attributionManager) m_attributionManager->OnApplicationPause(paused);
    if (m_analyticsManager) m_analyticsManager->OnApplicationPause(paused);
    if (m_saveDataManager) m_saveDataManager->DoOnApplicationPause(paused);
    if (m_gameSettingsManager) m_gameSettingsManager->OnApplicationPause(paused);
    if (m_gdprManager) m_gdprManager->OnApplicationPause(paused);
    if (m_server) m_server->OnApplicationPause(paused);
    if (m_localPushNotification) m_localPushNotification->OnApplicationPause(paused);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(paused);
}

// Quitting is reported to analytics as a suspension first. Saved data is handled before the
// analytics flush and the server, so those later steps cannot delay it.
void Bootstrap::OnApplicationQuit() {
    if (s_instance != this) return;
    if (m_analyticsManager) m_analyticsManager->OnSuspension(true);
    CoreEvents::SendHighPriorityOnApplicationQuitEvent();
    if (m_saveDataManager) m_saveDataManager->DoOnApplicationQuit();
    if (m_analyticsManager) m_analyticsManager->Flush();
    if (m_server) m_server->OnApplicationQuit();
    CoreEvents::SendLowPriorityOnApplicationQuitEvent();
}

void Bootstrap::OnLowMemory() {
    // The relay, when there is one, is the platform's voice for this warning.
    if (s_instance == this && !m_appDelegateLoudspeaker) UnloadUnusedAssets();
}

void Bootstrap::UnloadUnusedAssets() { engine::Resources::UnloadUnused(); }

}  // namespace BRCore
