/*
 * Runs the load gate component under a simulated clock and checks how long it waits, what it
 * reports and when the loading screen closes. Each test calls Boot, which builds a new store and
 * new stats and hands them to the static facades, and then StartGate, which adds the component and
 * steps its first frame. The analytics recorder, the timer event and the screen event append to
 * one shared log, so a test can compare their order as well as their number. Facades and events
 * are static and outlive a test, so the fixture's destructor clears them.
 */
#include "core_framework/loading/br_load_game_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_manager.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"
#include "engine/platform/preference_store.h"

using BRGameCore::BRLoadEvents;
using BRGameCore::BRLoadManager;
using BRGameCore::LoadGame::BRLoadGameSettings;
using BRGameCore::LoadGame::GameLoadedSchema;
using BRGameCore::LoadGame::ILoadGameSettingsSource;
using BRGameCore::LoadGame::LoadGameSettings;
using BRGameSettings::GameSettings::GameSettingsEvents;
using BRCore::Umbrella;

namespace {

// "game_loaded" records as "boots/received", and the settings document.
struct Recorder : BRCore::IAnalyticsManager {
    // Points at the fixture's log and does not own it, so events and listener lines end up in one
    // sequence.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void OnSuspension(bool) override {}
    void OnApplicationPause(bool) override {}
    void Flush() override {}
    void AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent> e) override {
        // An event of another type gives a null cast and is logged with boot count -1 and "not
        // received", so a wrong event shows up in the comparison instead of crashing.
        auto* loaded = dynamic_cast<GameLoadedSchema*>(e.get());
        log->push_back(std::string(e->EventName()) + " " + std::to_string(loaded ? loaded->GameBootCount() : -1) +
                       (loaded && loaded->GameSettingsReceived() ? " received" : " not received"));
    }
    void AddDebugEvent(std::shared_ptr<BRCore::IAnalyticsEvent>) override {}
    int AddEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    int AddDebugEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    BRCore::IAnalyticsEvent* GetOrJoinEvent(std::type_index, std::optional<int>,
                                            const std::function<std::shared_ptr<BRCore::IAnalyticsEvent>()>&) override {
        return nullptr;
    }
    void CloseEvent(std::type_index, std::optional<int>) override {}
    void SendLevelProgressEvent(int, int, int) override {}
    void IncreaseRewardAdOfferedCount() override {}
};

// Serves both as the document the settings manager hands out and as the source of the loading
// record. An empty record is returned as null, which is the "no record" case of the wait.
struct Settings : BRCore::GameSettingsBase, ILoadGameSettingsSource {
    std::optional<LoadGameSettings> record;
    const LoadGameSettings* GetLoadGameSettings() const override { return record ? &*record : nullptr; }
};
struct SettingsManager : BRCore::IGameSettingsManager {
    std::shared_ptr<const BRCore::GameSettingsBase> document;
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

struct LoadGateTest : ::testing::Test {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0)};
    std::unique_ptr<engine::MemoryPreferenceStore> preferences;
    std::unique_ptr<BRCore::SaveDataManager> store;
    std::unique_ptr<BRCore::Stats::UseStatsManager> stats;
    std::vector<std::string> log;
    Recorder analytics{&log};
    SettingsManager settings;
    BRLoadManager loadManager;

    // Boots the install `boots` times, then starts the facades as start-up does.
    void Boot(int boots, bool withSettingsManager = false) {
        // The facades hold raw pointers to the store and stats that are replaced below, so they
        // are cleared first.
        Umbrella::Reset();
        preferences = std::make_unique<engine::MemoryPreferenceStore>();
        store = std::make_unique<BRCore::SaveDataManager>(*preferences);
        store->Initialise(nullptr);
        stats = std::make_unique<BRCore::Stats::UseStatsManager>();
        // Each Initialise counts as one more boot of the same install, so Boot(2) leaves a boot
        // count of 2, the number seen in "game_loaded 2".
        for (int i = 0; i < boots; ++i) stats->Initialise(store.get());
        Umbrella::InitialiseCoreUmbrella(store.get(), stats.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Umbrella::InitialiseGameCoreUmbrella(&loadManager);
        Umbrella::InitialiseAnalyticsUmbrella(&analytics);
        Umbrella::InitialiseGameSettingsUmbrella(withSettingsManager ? &settings : nullptr);
        // Both listeners capture the fixture and are added again by each Boot. A test that boots
        // more than once has to remove the earlier ones, or each line would be logged twice.
        BRLoadEvents::LoadScreenClosedEvent.Add([this] { log.push_back("screen closed"); });
        BRLoadGameSettings::OnTimerRunOut.Add([this] { log.push_back("timer ran out"); });
    }
    ~LoadGateTest() override {
        // The static events still hold lambdas that point at this fixture, so they are emptied
        // before its members go away.
        BRLoadGameSettings::ResetForTesting();
        BRLoadEvents::RemoveAllListenersForTesting();
        GameSettingsEvents::RemoveAllListenersForTesting();
        Umbrella::Reset();
    }
    BRLoadGameSettings& StartGate() {
        auto& gate = engine.CreateObject("LoadingScreen").AddComponent<BRLoadGameSettings>();
        // The first frame already takes its share of the wait: at 60 frames a second a 1 s gate
        // comes back with 59/60 s left.
        engine.Step();  // its first frame
        return gate;
    }
    // Frames until the timer runs out (at most `limit`).
    int FramesUntilTimeOut(int limit = 1000) {
        // The whole log is searched after each step, so a "timer ran out" line from an earlier run
        // would end the count at frame 1. Clear the log before counting again. The result is -1 if
        // the limit passes first.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step();
            for (const std::string& line : log)
                if (line == "timer ran out") return frame;
        }
        return -1;
    }
};

TEST_F(LoadGateTest, WaitDependsOnTheBootAndTheSettingsRecord) {
    struct Case {
        int boots;
        bool manager;
        std::optional<int64_t> timeout;  // the settings' loading record
        int frames;                       // at 60 frames a second, counting the start frame
    };
    // The frame numbers are the wait times 60, less the frame StartGate has stepped: 2.5 s is 150
    // - 1 = 149, 4 s is 240 - 1 = 239 and 1 s is 60 - 1 = 59.
    const Case cases[] = {
        {1, true, 4000, 149},  // first boot: 2.5 s whatever the settings say
        {2, true, 4000, 239},  // later: the record's 4 s
        {2, true, std::nullopt, 59},  // no record: 1 s
        {3, false, std::nullopt, 59}, // no settings at all: 1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boots << " boots, record " << (c.timeout ? *c.timeout : -1));
        log.clear();
        auto document = std::make_shared<Settings>();
        if (c.timeout) document->record = LoadGameSettings{*c.timeout};
        settings.document = document;
        Boot(c.boots, c.manager);
        BRLoadGameSettings& gate = StartGate();
        // The record is in milliseconds and the timer in seconds: 4000 gives 4 - 1/60, about 3.983
        // s. The record counts only from the second boot on and only with a settings manager.
        EXPECT_NEAR(gate.TimeRemaining(), (c.boots < 2 ? 2500 : c.timeout && c.manager ? *c.timeout : 1000) / 1000.0f -
                                              1.0f / 60.0f, 1e-4f);
        EXPECT_EQ(FramesUntilTimeOut(), c.frames);
        EXPECT_EQ(log.back(), "screen closed") << "the gate was the last holder";
        // The engine is shared by the cases, so the old gate must go before the next one is
        // stepped. The reference is dead from here on.
        engine.DestroyImmediate(gate.GetObject());
        BRLoadGameSettings::ResetForTesting();
        BRLoadEvents::RemoveAllListenersForTesting();
    }
}

TEST_F(LoadGateTest, ALongFrameCountsAtMostAThirtiethAndTheTimeOutRunsOnce) {
    Boot(2);
    BRLoadGameSettings& gate = StartGate();
    EXPECT_GE(BRLoadGameSettings::LoadingStartTime, 0);
    const float before = gate.TimeRemaining();
    engine::Engine& e = engine;
    e.SetClock(std::make_unique<engine::SimulatedFrameClock>(0.5));
    e.Step();
    // The frame lasts 0.5 s but takes only 1/30 s off the timer, from about 0.983 to 0.95 s.
    EXPECT_NEAR(before - gate.TimeRemaining(), 1.0f / 30.0f, 1e-5f);
    // At 1/30 s a step the remaining 0.95 s is gone after 29 steps. The other steps show that the
    // timer stays at exactly zero and does not fire again.
    for (int i = 0; i < 100; ++i) e.Step();
    EXPECT_EQ(gate.TimeRemaining(), 0.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "timer ran out"), 1);
}

TEST_F(LoadGateTest, BothOrdersOfSettingsAndTimeOutReportAndTheScreenClosesWithItsLastHolder) {
    Boot(2);
    engine::SceneObject& splash = engine.CreateObject("Splash");
    Umbrella::GameCore()->RegisterObject(splash);
    Umbrella::GameCore()->RegisterObject(splash);  // held once
    StartGate();
    // Boot(2) left the settings facade null, so "received" comes from this event and not from a
    // document.
    GameSettingsEvents::SendGameSettingsUpdatedEvent();  // settings first
    EXPECT_EQ(log, (std::vector<std::string>{"game_loaded 2 received"}));
    EXPECT_EQ(FramesUntilTimeOut(), 59) << "the countdown goes on";
    // The time-out reports before it fires the timer event. No "screen closed" follows yet,
    // because the splash object still holds the screen.
    EXPECT_EQ(log, (std::vector<std::string>{"game_loaded 2 received", "game_loaded 2 not received", "timer ran out"}));
    // One call is enough although the splash was registered twice.
    Umbrella::GameCore()->UnregisterObject(splash);
    EXPECT_EQ(log.back(), "screen closed");
    GameSettingsEvents::SendGameSettingsUpdatedEvent();  // late settings still report
    EXPECT_EQ(log.back(), "game_loaded 2 received");
    EXPECT_EQ(std::count(log.begin(), log.end(), "screen closed"), 1);
}

}  // namespace
