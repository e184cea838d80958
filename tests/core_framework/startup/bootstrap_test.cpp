#include "core_framework/startup/bootstrap.h"

#include <gtest/gtest.h>
#include <fstream>
#include <filesystem>

#include "core_framework/events/core_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/startup/startup_modules.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "tests/core_framework/facades/fake_audio.h"

#include "engine/content/resources.h"

#include "tests/support/temp_folder.h"

using namespace BRCore;

namespace {

using Log = std::vector<std::string>;

// Recording stand-ins for every module start-up can be given.
struct Relay : engine::Component, IAppLifecycleRelay {
    Log* log = nullptr;
    engine::Event<> warning;
    void SetReadyForMessages() override { log->push_back("relay ready"); }
    engine::Event<>& MemoryWarning() override { return warning; }
};
struct Device : engine::Component, IDeviceSettings {
    // What HasStoragePermission answers. The permission test sets it per case, inside the factory,
    // so the value is in place before start-up sees the component.
    bool holdsStorage = false;
    std::string GetLanguageCode() const override { return "en"; }
    std::string GetRegion() const override { return "GB"; }
    bool IsIDFAHardPopUpAvailable() const override { return false; }
    bool IsIDFASoftPopUpAvailable() const override { return false; }
    bool HasStoragePermission() const override { return holdsStorage; }
};
struct Input : engine::Component, IInputController {
    // Answers true so that a true from the facade must have come from this fake: with no input
    // controller the facade answers false.
    bool GetMouseButtonDown(int) const override { return true; }
    bool GetMouseButtonUp(int) const override { return false; }
    bool GetMouseButton(int) const override { return true; }
};
struct Haptics : engine::Component, IHapticsManager {
    void Trigger(HapticType) override {}
    void TriggerBurst(int, float, HapticType, bool) override {}
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}
};
// Shared logging half of the fakes that Make builds. Say writes through log unchecked, so a fake
// may speak only after Make has assigned its Recorder part, which rules out logging from a
// constructor.
struct Recorder {
    Log* log;
    std::string name;
    void Say(const std::string& what) const { log->push_back(name + " " + what); }
    static std::string Flag(bool b) { return b ? "true" : "false"; }
};
struct CoreUIFake : ICoreUI, Recorder {
    using Recorder::Recorder;
    void ShowPopUpInfo(Callback, const std::string&) override {}
    engine::Canvas* GetCanvas() const override { return nullptr; }
    void SetCanvas(engine::Canvas*) override {}
    void SetCanvasDontDestroy() override {}
};
struct Network : INetworkSettings, Recorder {
    void CheckForConnectionToPlay(Callback) override {}
    bool IsAirplaneMode() const override { return true; }
};
struct Idfa : IIDFAManager, Recorder {
    void TryShowIDFAPopUp(Callback) override {}
    void TryShowIDFASoftPopUp(Callback) override {}
    void TryShowIDFAHardPopUp(Callback) override {}
    void TryShowIDFAUsingTimeBomb(Callback) override {}
};
struct Web : IWebResources, Recorder {
    void CacheResource(const std::string&, const std::string&, std::function<void(bool)>) override {}
    std::optional<std::string> GetCachedResource(const std::string&) const override { return {}; }
    bool IsResourceCached(const std::string&) const override { return false; }
};
struct Push : ILocalPushNotification, Recorder {
    // Logged under its own words because start-up calls it well after the object is created; the
    // expected order shows "create notifications" and "notifications cancel all" far apart.
    void Initialise() override { Say("cancel all"); }
    void CreateLocalPushNotification(int64_t, const std::string&, const std::string&, const std::string&) override {}
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
};
struct Load : ILoadManager, Recorder {
    void AddObject(const engine::Object&) override {}
    void UnregisterObject(const engine::Object&) override {}
};
struct AB : IClientABTestSystem, Recorder {
    std::string GetClientABGroupIDFromTestID(const std::string&) const override { return "A"; }
};
struct Player : IPlayerHandler, Recorder {};
struct ServerFake : IServer, Recorder {
    // Filled in by the tuning step of Make before start-up receives the server, since the answer
    // decides whether a player handler is made.
    bool forced = false;
    void SetupForcedABMode() override { Say("forced-AB setup"); }
    bool IsForcedABMode() const override { return forced; }
    void WriteOutCache() override {}
    std::string GetPlayerID() const override { return "p"; }
    std::string GetInstallID() const override { return "i"; }
    std::string GetPlatformID() const override { return "x"; }
    bool GetIsLiveEnvironment() const override { return false; }
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
    void OnApplicationQuit() override { Say("quit"); }
};
struct Settings : IGameSettingsManager, Recorder {
    std::shared_ptr<const GameSettingsBase> GetGameSettings() override { return nullptr; }
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
};
struct Analytics : IAnalyticsManager, Recorder {
    void OnSuspension(bool s) override { Say("suspension " + Flag(s)); }
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
    void Flush() override { Say("flush"); }
    void AddEvent(std::shared_ptr<IAnalyticsEvent>) override {}
    void AddDebugEvent(std::shared_ptr<IAnalyticsEvent>) override {}
    int AddEventWithKey(std::shared_ptr<IAnalyticsEvent>) override { return 1; }
    int AddDebugEventWithKey(std::shared_ptr<IAnalyticsEvent>) override { return 1; }
    // Gives back null and never runs the factory argument, so code exercised with this fake must
    // not rely on getting an event.
    IAnalyticsEvent* GetOrJoinEvent(std::type_index, std::optional<int>,
                                    const std::function<std::shared_ptr<IAnalyticsEvent>()>&) override {
        return nullptr;
    }
    void CloseEvent(std::type_index, std::optional<int>) override {}
    void SendLevelProgressEvent(int, int, int) override {}
    void IncreaseRewardAdOfferedCount() override {}
};
struct Consent : IGDPRManager, Recorder {
    bool HasGivenConsent() const override { return true; }
    bool HasAnsweredGDPR() const override { return true; }
    bool DoesGDPRApply() const override { return true; }
    void SetConsentRecord(std::shared_ptr<const ConsentRecordBase>) override {}
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
};
struct Attribution : IAttributionManager, Recorder {
    void CreateProvider() override { Say("provider"); }
    void OnApplicationPause(bool p) override { Say("pause " + Flag(p)); }
};
struct Text : ITextManager, Recorder {
    std::string GetLocalisedString(const std::string& k) const override { return k; }
};
struct Audio : test::FakeAudio, Recorder {};
struct Permissions : IRuntimePermissions {
    bool granted = false;
    Log requests;
    bool HasPermission(std::string_view) const override { return granted; }
    void RequestPermission(std::string_view p) override { requests.emplace_back(p); }
};
struct Splash : engine::Component, ISplashScreen {
    Log* log = nullptr;
    void Initialise() override { log->push_back("splash"); }
};
// Switched on at the end of start-up; records when.
struct Dependent : engine::Component {
    Log* log = nullptr;
    void OnCreated() override {
        if (log) log->push_back("switched on " + GetObject().Name());
    }
};

// Builds a factory that logs "create <name>", constructs the fake, fills its Recorder part and
// then applies the optional tuning. The creation entry is written first, so whatever start-up
// calls on the manager lands after it. The log is captured by reference and must outlive the
// factory, while name and tune are copied. Ownership passes to the caller through the unique_ptr.
template <class T> StartupModules::ManagerFactory<T> Make(Log& log, std::string name, std::function<void(T&)> tune = {}) {
    return [&log, name, tune](Bootstrap&) -> std::unique_ptr<T> {
        log.push_back("create " + name);
        auto m = std::make_unique<T>();
        if (auto* r = dynamic_cast<Recorder*>(m.get())) *r = Recorder{&log, name};
        if (tune) tune(*m);
        return m;
    };
}

class BootstrapTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    Log log;
    Permissions permissions;
    // Switches read later than they are set: withInputInterface by Boot, forcedAB by the server
    // factory when start-up runs it. A test may therefore change either one after
    // RegisterEveryModule, as long as it does so before Boot.
    bool withInputInterface = true;
    bool forcedAB = false;
    Device* device = nullptr;

    void SetUp() override {
        // Facades left by an earlier test would make the checks for absent managers meaningless,
        // and leftover listeners would log into a fixture that is gone.
        Umbrella::Reset();
        CoreEvents::RemoveAllListenersForTesting();
        engine.SetPreferences(&prefs);
        // These listeners mark where the shared events fire among the manager calls. Without them
        // the log could not show that the high-priority event comes before the managers and the
        // low-priority one after them.
        CoreEvents::highPriorityOnApplicationPause.Add([this](bool p) { log.push_back(std::string("high pause ") + (p ? "true" : "false")); });
        CoreEvents::lowPriorityOnApplicationPause.Add([this](bool p) { log.push_back(std::string("low pause ") + (p ? "true" : "false")); });
        CoreEvents::highPriorityOnApplicationQuit.Add([this] { log.push_back("high quit"); });
        CoreEvents::lowPriorityOnApplicationQuit.Add([this] { log.push_back("low quit"); });
        CoreEvents::OnIDFACompleted.Add([this] { log.push_back("tracking prompt done"); });
        CoreEvents::OnSplashScreenCompleted.Add([this] { log.push_back("splash completed"); });
    }
    // The listeners capture this fixture while CoreEvents outlives it, so they are removed here,
    // before the members they write to are destroyed.
    void TearDown() override { CoreEvents::RemoveAllListenersForTesting(); }

    // Overwrites the module slots of the fixture's engine. Two kinds of factory appear: component
    // modules are added to the scene object start-up passes in and returned as a plain pointer,
    // while the others come from Make and hand over ownership. Logging the object's name in the
    // first kind also checks which object start-up chose to hold the component.
    void RegisterEveryModule() {
        auto& m = engine.GetSubsystem<StartupModules>();
        m.appLifecycleRelay = [this](Bootstrap&, engine::SceneObject& o) {
            log.push_back("create relay on " + o.Name());
            auto& r = o.AddComponent<Relay>();
            r.log = &log;
            return &r;
        };
        m.deviceSettings = [this](Bootstrap&, engine::SceneObject& o) {
            log.push_back("create device settings on " + o.Name());
            device = &o.AddComponent<Device>();
            return device;
        };
        m.coreUI = Make<CoreUIFake>(log, "core UI");
        m.inputController = [this](Bootstrap&, engine::SceneObject& o) {
            log.push_back("create input on " + o.Name());
            return &o.AddComponent<Input>();
        };
        m.networkSettings = Make<Network>(log, "network");
        m.idfaManager = Make<Idfa>(log, "tracking permission");
        m.webResources = Make<Web>(log, "web resources");
        m.localPushNotification = Make<Push>(log, "notifications");
        m.loadManager = Make<Load>(log, "load manager");
        m.clientABTestSystem = Make<AB>(log, "client A/B");
        // The lambda reads forcedAB when the server is made, not here, which lets a test set the
        // flag after registering.
        m.server = Make<ServerFake>(log, "server", [this](ServerFake& s) { s.forced = forcedAB; });
        m.playerHandler = Make<Player>(log, "player handler");
        m.gameSettings = Make<Settings>(log, "settings");
        m.analytics = Make<Analytics>(log, "analytics");
        m.gdpr = Make<Consent>(log, "consent");
        m.attribution = Make<Attribution>(log, "attribution");
        m.text = Make<Text>(log, "text");
        m.audio = Make<Audio>(log, "audio");
        m.haptics = [this](Bootstrap&, engine::SceneObject& o) {
            log.push_back("create haptics on " + o.Name());
            return &o.AddComponent<Haptics>();
        };
        m.permissions = &permissions;
    }

    // Builds the scene and runs start-up before returning. The object is created inactive because
    // an active one would start as soon as the Bootstrap is added, before the input interface,
    // splash screen and execution order are in place. Those optional parts sit on the same object.
    Bootstrap& Boot(const std::string& name = "Boot", bool withSplash = false) {
        auto& object = engine.CreateObject(name);
        object.SetActive(false);
        auto& boot = object.AddComponent<Bootstrap>();
        if (withInputInterface) boot.SetInputInterface(&object.AddComponent<Dependent>());
        if (withSplash) object.AddComponent<Splash>().log = &log;
        auto& first = engine.CreateObject("First");
        // The dependents also begin inactive, so their "switched on" entries show the moment
        // start-up activates them and not the moment they were created.
        first.SetActive(false);
        first.AddComponent<Dependent>().log = &log;
        auto& second = engine.CreateObject("Second");
        second.SetActive(false);
        second.AddComponent<Dependent>().log = &log;
        // The empty element sits in the middle on purpose: "Second" is switched on only if
        // start-up skips the gap and carries on.
        boot.SetSceneExecutionOrder({engine::Ref<engine::SceneObject>(first), nullptr,
                                     engine::Ref<engine::SceneObject>(second)});
        engine::LogCapture quiet;  // the empty element is reported
        // Activation runs the whole start-up inside this call, so the caller can inspect the log
        // without stepping the engine.
        object.SetActive(true);
        return boot;
    }
};

TEST_F(BootstrapTest, StartUpCreatesEveryManagerInItsOrder) {
    RegisterEveryModule();
    Bootstrap& boot = Boot();
    // The whole list is compared, so an extra, missing or swapped entry fails. Some entries are
    // calls and not creations: the server sets up its forced A/B mode before the player handler is
    // made, and notifications are initialised only after the text manager exists. Audio and
    // haptics follow the end of the splash step, and the scene objects are switched on last, when
    // the managers they may use are present.
    EXPECT_EQ(log, (Log{
                       "create relay on AppDelegateLoudspeaker",
                       "relay ready",
                       "create device settings on DeviceSettingsManager",
                       "create core UI",
                       "create input on BRInputController",
                       "create network",
                       "create tracking permission",
                       "tracking prompt done",
                       "create web resources",
                       "create notifications",
                       "create load manager",
                       "create client A/B",
                       "create server",
                       "server forced-AB setup",
                       "create player handler",
                       "create settings",
                       "create analytics",
                       "create consent",
                       "create attribution",
                       "attribution provider",
                       "create text",
                       "notifications cancel all",
                       "splash completed",
                       "create audio",
                       "create haptics on Haptics",
                       "switched on First",
                       "switched on Second",
                   }));
    EXPECT_TRUE(boot.StartUpCompleted());
    EXPECT_EQ(Bootstrap::Instance(), &boot);
    // Every object start-up made lives across scene loads, with the start-up object.
    for (const char* name : {"Boot", "AppDelegateLoudspeaker", "DeviceSettingsManager", "BRInputController", "Haptics"}) {
        auto* o = engine.FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        // Living in the persistent scene is what keeps an object across scene loads, so the scene
        // pointer is compared directly.
        EXPECT_EQ(o->GetScene(), &engine.PersistentScene()) << name;
    }
    // The facades hand out what start-up made.
    EXPECT_EQ(Umbrella::Core()->DeviceGetLanguageCode(), "en");
    EXPECT_TRUE(Umbrella::Core()->IsAirplaneMode());
    EXPECT_TRUE(Umbrella::Core()->GetMouseButton(0));
    EXPECT_EQ(Umbrella::Server()->GetClientABGroupIDFromTestID("t"), "A");
    EXPECT_NE(Umbrella::Server()->PlayerHandler(), nullptr);
    EXPECT_TRUE(Umbrella::GDPR()->HasGivenConsent());
    EXPECT_TRUE(Umbrella::Haptics()->GetSupported());
    // The preference store starts empty, so this start-up is counted as boot number one.
    EXPECT_EQ(Umbrella::Core()->GetUseStats()->GetNumberOfBoots(), 1);
}

// Nothing is registered here, so the managers found are the ones StartupModules supplies by
// itself. That is why a test that wants them gone must assign null explicitly.
TEST_F(BootstrapTest, CoreLayerManagersArePresentByDefault) {
    Boot();
    EXPECT_NE(Umbrella::Core()->CoreUI(), nullptr);
    EXPECT_NE(Umbrella::Core()->NetworkSettings(), nullptr);
    EXPECT_EQ(Umbrella::Core()->GetCanvas(), nullptr) << "no core UI interface in this scene";
}

TEST_F(BootstrapTest, StartsWithEveryOptionalModuleAbsent) {
    withInputInterface = false;
    auto& modules = engine.GetSubsystem<StartupModules>();
    modules.coreUI = nullptr;
    modules.networkSettings = nullptr;
    modules.appLifecycleRelay = nullptr;
    modules.deviceSettings = nullptr;
    Bootstrap& boot = Boot("Boot", /*withSplash=*/true);
    // The tracking step is reported as done even with no manager to run it. With a splash
    // component present, start-up calls its Initialise and does not raise the completed event
    // itself; this fake never raises it either, so "splash completed" is absent, yet the scene
    // objects are still switched on.
    EXPECT_EQ(log, (Log{"tracking prompt done", "splash", "switched on First", "switched on Second"}));
    EXPECT_TRUE(boot.StartUpCompleted());
    for (const char* name : {"AppDelegateLoudspeaker", "DeviceSettingsManager", "BRInputController", "Haptics"})
        EXPECT_EQ(engine.FindObject(name), nullptr) << name;
    ASSERT_NE(Umbrella::Core(), nullptr);
    ASSERT_NE(Umbrella::Rating(), nullptr);
    EXPECT_NE(Umbrella::Core()->SaveData(), nullptr);
    EXPECT_EQ(Umbrella::Core()->GetInt("stats_boot_count"), 1);
    // The facade object exists even though its manager does not, so callers can reach Analytics()
    // and must test Manager() for null.
    EXPECT_EQ(Umbrella::Analytics()->Manager(), nullptr);
    EXPECT_EQ(Umbrella::Core()->CoreUI(), nullptr);
    int played = 0;
    // The callback runs before CheckCanPlay returns, which is why the counter can be read on the
    // next line.
    Brelvo::CheckCanPlay([&] { ++played; });
    EXPECT_EQ(played, 1) << "no connection check: play goes on";
}

// An input factory is registered, yet it is not used because the start-up object has no input
// interface. The fake would answer true for a held button, so the false below is the facade's own
// fallback.
TEST_F(BootstrapTest, NoInputControllerWithoutItsInterface) {
    RegisterEveryModule();
    withInputInterface = false;
    Boot();
    EXPECT_EQ(engine.FindObject("BRInputController"), nullptr);
    EXPECT_FALSE(Umbrella::Core()->GetMouseButton(0));
}

// The server is created and kept as usual; only the player handler is left out, although its
// factory is registered.
TEST_F(BootstrapTest, ForcedABModeHasNoPlayerHandler) {
    RegisterEveryModule();
    forcedAB = true;
    Boot();
    EXPECT_EQ(std::count(log.begin(), log.end(), "create player handler"), 0);
    EXPECT_EQ(Umbrella::Server()->PlayerHandler(), nullptr);
    EXPECT_NE(Umbrella::Server()->Server(), nullptr);
}

TEST_F(BootstrapTest, PauseResumeAndQuitReachTheManagersInOrder) {
    RegisterEveryModule();
    Boot();
    // Drops the start-up entries so the comparison below covers only the forwarded signals.
    log.clear();
    engine.SendApplicationPause(true);
    EXPECT_EQ(prefs.SaveCount(), 1u) << "saved data is written on pause";
    engine.SendApplicationPause(false);
    EXPECT_EQ(prefs.SaveCount(), 1u) << "and not on resume";
    engine.SendApplicationQuit();
    // Gives the nine entries of one pause or resume. Analytics hears of the suspension before even
    // the high-priority listeners, and the low-priority listeners come last. The managers in
    // between do not follow creation order: attribution, the last of these six to be made, is told
    // first.
    auto pause = [](const std::string& f) {
        return Log{"analytics suspension " + f, "high pause " + f, "attribution pause " + f, "analytics pause " + f,
                   "settings pause " + f,     "consent pause " + f, "server pause " + f,     "notifications pause " + f,
                   "low pause " + f};
    };
    // Nine entries for the pause, nine for the resume and five for the quit make 23. Quit also
    // begins by suspending analytics, then flushes it before the server is told.
    Log expected = pause("true");
    for (auto& s : pause("false")) expected.push_back(s);
    for (const char* s : {"analytics suspension true", "high quit", "analytics flush", "server quit", "low quit"})
        expected.push_back(s);
    EXPECT_EQ(log, expected);
}

TEST_F(BootstrapTest, PauseAndQuitSkipAbsentManagers) {
    Boot();
    log.clear();
    engine.SendApplicationPause(true);
    EXPECT_EQ(prefs.SaveCount(), 1u);
    EXPECT_TRUE(prefs.SavedTable().count("BUCKET_USE_STATS"));
    engine.SendApplicationPause(false);
    // Changes a saved value after the pause has already written the data, and the recorded calls
    // are then cleared, so the write checked below can only come from the quit.
    Umbrella::Core()->SetInt("stats_boot_count", 9);
    prefs.ClearCalls();
    engine.SendApplicationQuit();
    EXPECT_EQ(log, (Log{"high pause true", "low pause true", "high pause false", "low pause false", "high quit",
                        "low quit"}));
    // Calling rfind with position 0 is a prefix test: it returns 0 only if the call text starts
    // with the given words, whatever bucket content follows.
    EXPECT_EQ(prefs.Calls().front().rfind("SetString BUCKET_USE_STATS", 0), 0u) << "quit writes saved data";
    EXPECT_EQ(Umbrella::Core()->GetUseStats()->GetNumberOfSessions(), 1);
}

TEST_F(BootstrapTest, ASecondBootstrapDestroysItself) {
    RegisterEveryModule();
    Bootstrap& first = Boot();
    // Size of the log after the first start-up; the second Bootstrap must leave it unchanged.
    const size_t created = log.size();
    auto& later = engine.CreateObject("LaterBoot");
    // The object is active, so the second Bootstrap acts at once and must give way to the existing
    // instance. Its object is still removed only by the following engine step, which is why the
    // lookup comes after Step.
    later.AddComponent<Bootstrap>();
    EXPECT_EQ(Bootstrap::Instance(), &first);
    engine.Step();
    EXPECT_EQ(engine.FindObject("LaterBoot"), nullptr);
    EXPECT_EQ(log.size(), created) << "no manager made twice";
    log.clear();
    engine.SendApplicationQuit();
    EXPECT_EQ(std::count(log.begin(), log.end(), "high quit"), 1) << "only the live one forwards";
    // The rejected Bootstrap must not count as a boot, so the figure stays at 1.
    EXPECT_EQ(Umbrella::Core()->GetInt("stats_boot_count"), 1);
}

// Runs start-up once per table row with its own engine and store, so one row's stored answer
// cannot leak into the next. The flag is stored as soon as the question is settled through the
// bridge, even when no request was needed. In the "not held, platform has it" row the device
// settings say no but the platform says yes, so the flag becomes 1 with 0 requests. In the
// "already held" row the flag stays unset, and so it does without a bridge, leaving the request
// for a later run.
TEST_F(BootstrapTest, StoragePermissionIsAskedAtMostOncePerInstall) {
    struct Case {
        const char* what;
        int asked;        // stored "permissions_asked", -1 for unset
        bool held;        // the device-settings bridge says it is held
        bool granted;     // the platform says it is granted
        int storedAfter;  // -1 for unset
        size_t requests;
        bool bridge = true;  // a runtime-permission bridge exists
    } cases[] = {
        {"already asked", 1, false, false, 1, 0},
        {"already held", -1, true, false, -1, 0},
        {"not held", -1, false, false, 1, 1},
        {"not held, platform has it", -1, false, true, 1, 0},
        {"no bridge to ask through: the one ask is kept", -1, false, false, -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine run;
        engine::MemoryPreferenceStore store;
        if (c.asked >= 0) store.SetInt("permissions_asked", c.asked);
        run.SetPreferences(&store);
        Permissions platform;
        platform.granted = c.granted;
        auto& modules = run.GetSubsystem<StartupModules>();
        modules.permissions = c.bridge ? &platform : nullptr;
        modules.deviceSettings = [&](Bootstrap&, engine::SceneObject& o) {
            auto& d = o.AddComponent<Device>();
            d.holdsStorage = c.held;
            return &d;
        };
        run.CreateObject("Boot").AddComponent<Bootstrap>();
        // Fails if the flag has appeared in a row that began without it. Creating the Bootstrap
        // runs start-up, but the permission question has to wait for frames, which Step(3) then
        // supplies.
        EXPECT_FALSE(store.HasKey("permissions_asked") && c.asked < 0) << "nothing before the first frame";
        run.Step(3);
        EXPECT_EQ(store.HasKey("permissions_asked") ? store.GetInt("permissions_asked") : -1, c.storedAfter);
        EXPECT_EQ(platform.requests.size(), c.requests);
        // The facades are process-wide, so they are cleared before the next row starts another
        // engine.
        Umbrella::Reset();
    }
}

// A weak pointer tells whether the resource cache still holds the template. The shared pointer
// returned by LoadTemplate is gone at the end of its statement, so once the cache lets go, the
// weak pointer expires. With a relay, the engine's own warning must leave the cache alone and only
// the relay's event empties it; without one, the engine's warning does so directly.
TEST_F(BootstrapTest, LowMemoryUnloadsUnusedResourcesThroughTheRelayElseTheEngine) {
    test_support::TempFolder folder;
    const std::filesystem::path root = folder.Path() / "content";
    std::filesystem::create_directories(root / "Resources");
    std::ofstream(root / "Resources" / "Spare.json") << R"({"name": "Spare"})";
    for (bool withRelay : {true, false}) {
        SCOPED_TRACE(withRelay ? "with a relay" : "without a relay");
        engine::Engine run;
        // Resources is used through static calls, so the engine they act on has to be bound first.
        // Otherwise the root set below and the cached template would not belong to this run.
        engine::Engine::Scope bound(run);  // this test's resources are the run's
        engine::Resources::SetRoot(root);
        engine::MemoryPreferenceStore store;
        run.SetPreferences(&store);
        Relay* relay = nullptr;
        if (withRelay)
            run.GetSubsystem<StartupModules>().appLifecycleRelay = [&](Bootstrap&, engine::SceneObject& o) {
                relay = &o.AddComponent<Relay>();
                // Start-up tells the relay it is ready for messages, and the fake logs that, so
                // the pointer must be set before returning.
                relay->log = &log;
                return relay;
            };
        else
            run.GetSubsystem<StartupModules>().appLifecycleRelay = nullptr;
        // An explicit null is needed in the branch above, because leaving the slot alone would
        // keep the default relay and test the wrong path.
        run.CreateObject("Boot").AddComponent<Bootstrap>();
        run.Step();
        ASSERT_EQ(relay != nullptr, withRelay);

        std::weak_ptr<const engine::Template> cached = engine::Resources::LoadTemplate("Spare");
        ASSERT_FALSE(cached.expired());
        run.SendLowMemory();
        EXPECT_EQ(cached.expired(), !withRelay) << "the engine's warning unloads only without a relay";
        if (relay) {
            relay->warning.Send();
            EXPECT_TRUE(cached.expired()) << "the relay's warning unloads";
        }
        Umbrella::Reset();
    }
    // The default relay hears the engine's warning as the native side
    // sends it: on the next frame.
    engine::Engine run;
    engine::Engine::Scope bound(run);
    engine::Resources::SetRoot(root);
    engine::MemoryPreferenceStore store;
    run.SetPreferences(&store);
    run.CreateObject("Boot").AddComponent<Bootstrap>();
    run.Step();
    std::weak_ptr<const engine::Template> cached = engine::Resources::LoadTemplate("Spare");
    run.SendLowMemory();
    // The template must survive the call itself, which proves the warning is queued; the next Step
    // delivers it and the cache is emptied.
    EXPECT_FALSE(cached.expired());
    run.Step();
    EXPECT_TRUE(cached.expired()) << "the default relay's warning unloads";
    Umbrella::Reset();
}

TEST_F(BootstrapTest, ClashingBucketKeysStopStartUp) {
    // Adds a project bucket that claims "vendor_id", a key name already taken by another bucket. A
    // lookup by that name would then have two possible homes, so start-up has to stop and report
    // the key.
    struct Clash final : SaveDataInterface {
        struct Bucket final : BucketBase {
            std::string_view GetBucketKey() const override { return "BUCKET_CLASH"; }
            std::vector<std::string_view> KeyNames() const override { return {"vendor_id"}; }
        };
        void CreateProjectBuckets(SaveDataManager::BucketList& buckets) override {
            buckets.push_back(std::make_unique<Bucket>());
        }
    };
    RegisterEveryModule();
    auto& object = engine.CreateObject("Boot");
    object.SetActive(false);
    auto& boot = object.AddComponent<Bootstrap>();
    // The interface is attached while the object is inactive, because the buckets are collected
    // when activation runs start-up.
    boot.SetSaveDataInterface(&object.AddComponent<Clash>());
    engine::LogCapture quiet;
    object.SetActive(true);
    EXPECT_FALSE(boot.StartUpCompleted());
    EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "vendor_id"));
    EXPECT_EQ(Umbrella::Core(), nullptr);
    // A pause normally writes the saved data. Sending one here shows that a stopped start-up
    // leaves the store untouched.
    engine.SendApplicationPause(true);
    EXPECT_FALSE(prefs.HasKey("BUCKET_USE_STATS")) << "nothing is written through an ambiguous store";
}

TEST_F(BootstrapTest, EndingTheRunReleasesTheFacade) {
    {
        // The inner block makes the engine's destructor run before the last two checks. The facade
        // is tested for presence first, so finding it null afterwards shows that it was released
        // and not that it was never made.
        engine::Engine run;
        engine::LogCapture quiet;  // the run has no preference store
        run.CreateObject("Boot").AddComponent<Bootstrap>();
        ASSERT_NE(Umbrella::Core(), nullptr);
    }
    EXPECT_EQ(Umbrella::Core(), nullptr);
    EXPECT_EQ(Bootstrap::Instance(), nullptr);
}

}  // namespace
