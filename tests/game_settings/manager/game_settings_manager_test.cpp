/*
 * Drives the settings manager against a backend peer, with a clock that stands still until a test
 * moves it. A read gives the document in force at once and may start a request; stepping the
 * engine then lets the answer in, which can put another document in force and raise the updated
 * event. The documents carry different abGroup texts, so that one string tells whether the
 * embedded, cached or served one is in force. Listeners, facade and clock are process-wide and are
 * put back after each test.
 */
#include "game_settings/manager/game_settings_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend_client/events/server_events.h"
#include "backend_client/features/request_builders.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/support/pump.h"
#include "core_framework/events/br_load_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/loading/br_load_manager.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"
#include "engine/platform/clock.h"
#include "engine/platform/preference_store.h"
#include "game_settings/manager/game_settings_received_schema.h"
#include "game_settings/support/settings_fixture.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"

using namespace BRGameSettings::GameSettings;
using BRCore::Umbrella;
using BRGameCore::LoadGame::BRLoadGameSettings;
using BRGameCore::LoadGame::GameLoadedSchema;
using peers::PeerReply;
using SettingsTest::Table;

namespace {

// Start time in milliseconds to which the fixture sets the clock; later moments are written as T0
// plus an offset.
constexpr int64_t T0 = 1'800'000'000'000;

// Analytics records as text: "game_settings_received <ms> <boots>" and
// "game_loaded <received>".
struct Recorder : BRCore::IAnalyticsManager {
    // Kept in order of arrival, since the load gate test checks which of two records came first.
    std::vector<std::string> log;
    void OnSuspension(bool) override {}
    void OnApplicationPause(bool) override {}
    void Flush() override {}
    // The casts pick out the two record types of interest, and other events pass unlogged. The
    // duration is cut to whole milliseconds, so it can be compared as text without decimals.
    void AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent> e) override {
        if (auto* r = dynamic_cast<GameSettingsReceivedSchema*>(e.get()))
            log.push_back(std::string(e->EventName()) + " " + std::to_string(static_cast<int64_t>(r->GameSettingsDuration())) +
                          " " + std::to_string(r->GameBootCount()));
        else if (auto* l = dynamic_cast<GameLoadedSchema*>(e.get()))
            log.push_back(std::string(e->EventName()) + (l->GameSettingsReceived() ? " received" : " not received"));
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

// The embedded document of the tests.
struct Embedded : GameSettingsManager::IDelegate {
    // The manager receives this very object and not a copy, so a test can still fill it after
    // Initialise, as the load gate test does.
    std::shared_ptr<GameSettings> document;
    std::shared_ptr<GameSettings> GetGameSettings() override { return document; }
};

// One server serves all the managers a test makes, so a later manager finds the replies cached for
// an earlier one.
class GameSettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_peer.Running());
        // Set before the server is made, so its start already runs on the test's time.
        engine::Clock::SetForTesting(T0);
        m_peer.AddPlayer("p1", "key-1");
        // The date 200 is the mark against which the tests place older and newer replies.
        m_peer.SetSettingsDocument(R"({"gameID": "welldriver", "updated_on": 200, "abGroup": "served"})");
        m_server = std::make_unique<BRServer::Server>(m_engine, m_prefs,
                                                      BRServer::BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
        // The callback lets the server turn a settings reply into a GameSettings object.
        m_server->Initialise(nullptr, m_folder.Path(), &RegisterSettingsDocument);
        // Counts each event overall, and once more if it is raised while Read is still running,
        // which means the answer came without an engine step.
        m_updatedToken = GameSettingsEvents::GameSettingsUpdated.Add([this] {
            ++m_updates;
            if (m_insideRead) ++m_updatesInsideRead;
        });
    }
    // The updated listener captures this fixture, while the event lists outlive it, so they are
    // emptied before the members are destroyed.
    void TearDown() override {
        GameSettingsEvents::RemoveAllListenersForTesting();
        BRServer::ServerEvents::RemoveAllListenersForTesting();
        BRLoadGameSettings::ResetForTesting();
        BRGameCore::BRLoadEvents::RemoveAllListenersForTesting();
        Umbrella::Reset();
        engine::Clock::ResetToSystem();
    }

    // Without a saved player no settings request goes out, so the details are stored before the
    // manager can be read. Each call also replaces the embedded document with a new one, marked
    // "embedded" to tell it from the constructor's "default".
    std::unique_ptr<GameSettingsManager> MakeManager(bool withPlayer = true) {
        if (withPlayer) m_server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
        auto manager = std::make_unique<GameSettingsManager>(m_server.get());
        m_embedded.document = std::make_shared<GameSettings>();
        m_embedded.document->abGroup = "embedded";
        manager->Initialise(&m_embedded);
        return manager;
    }
    // Returns the group of the document in force when the call comes back, which is already the
    // new one if the answer arrived within it. The flag around the call is what the listener
    // checks.
    std::string Read(GameSettingsManager& manager) {
        m_insideRead = true;
        std::string group = manager.GetSettings()->abGroup;
        m_insideRead = false;
        return group;
    }
    // Adds 0 or 1 for each request the peer received. A request still held back, or answered from
    // the cache, never reaches the peer and is not counted.
    size_t SettingsRequests() const {
        size_t n = 0;
        for (const auto& r : m_peer.Received()) n += r.path == "games-settings";
        return n;
    }
    bool Run(const std::function<bool()>& done) { return backend_test::StepUntil(m_engine, done); }
    // Reads once and waits until the backend's answer arrived.
    void ReadUntilAnswered(GameSettingsManager& manager) {
        // RequestSent falls back to false on failure as well as on success, so this waits for
        // either. A failed assertion here leaves only this helper; the calling test goes on.
        Read(manager);
        ASSERT_TRUE(Run([&] { return !manager.RequestSent(); }));
    }

    peers::BackendPeer m_peer;
    engine::Engine m_engine{std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0)};
    engine::MemoryPreferenceStore m_prefs;
    test_support::TempFolder m_folder;
    // Declared after the engine, preferences and folder it is built on, so it is destroyed before
    // them.
    std::unique_ptr<BRServer::Server> m_server;
    Embedded m_embedded;
    engine::EventToken m_updatedToken{};
    int m_updates = 0;
    int m_updatesInsideRead = 0;
    bool m_insideRead = false;
};

}  // namespace

// Follows the source through its values: embedded at first, backend after the answer, cache after
// an invalidation, and defaults for a manager that was given nothing.
TEST_F(GameSettingsManagerTest, EmbeddedDocumentStandsUntilTheBackendAnswers) {
    auto manager = MakeManager();
    EXPECT_EQ(Read(*manager), "embedded");  // the first read asks, and answers at once
    EXPECT_TRUE(manager->RequestSent());
    EXPECT_FALSE(manager->HasSettings());
    EXPECT_EQ(manager->GetSource(), GameSettingsManager::Source::EMBEDDED);
    ASSERT_TRUE(Run([&] { return m_updates == 1; }));
    EXPECT_EQ(manager->GetSource(), GameSettingsManager::Source::BACKEND);
    EXPECT_FALSE(manager->RequestSent());
    EXPECT_TRUE(manager->HasSettings());
    // The clock stood still meanwhile, so the time recorded is exactly T0.
    EXPECT_EQ(manager->LastGameSettingsRequestTime(), T0);
    EXPECT_EQ(Read(*manager), "served");
    // The facade's read is the manager's.
    Umbrella::InitialiseGameSettingsUmbrella(manager.get());
    ASSERT_TRUE(CurrentGameSettings());
    EXPECT_EQ(CurrentGameSettings()->abGroup, "served");
    // Asked again, the cached reply is in force while the backend is asked.
    manager->InvalidateSettings();
    Read(*manager);
    EXPECT_EQ(manager->GetSource(), GameSettingsManager::Source::CACHE);
    ASSERT_TRUE(Run([&] { return m_updates == 2; }));

    // Without an embedded document the constructor defaults stand.
    GameSettingsManager bare(nullptr);
    // Neither server nor delegate is given, and a read must still yield a document, not null.
    bare.Initialise(nullptr);
    EXPECT_EQ(bare.GetSettings()->abGroup, "default");
    EXPECT_EQ(bare.GetSource(), GameSettingsManager::Source::DEFAULTS);
    EXPECT_TRUE(bare.GetSettings()->gdpr);
}

TEST_F(GameSettingsManagerTest, RefreshAsksOnlyAfterTheDelay) {
    auto manager = MakeManager();
    ReadUntilAnswered(*manager);
    // Base for the counts below: one request so far, answered at T0, from which the delay runs.
    ASSERT_EQ(SettingsRequests(), 1u);

    // While a request is outstanding nothing more is asked, however old.
    engine::Clock::SetForTesting(T0 + GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY);
    Read(*manager);
    EXPECT_FALSE(manager->RequestSent());  // exactly the delay: not yet
    engine::Clock::SetForTesting(T0 + GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY + 1);
    Read(*manager);
    EXPECT_TRUE(manager->RequestSent());  // one millisecond later: asks
    // The second request is still open, since no step has run. Even at ten times the delay this
    // read adds no other, which is why the final count is 2.
    engine::Clock::SetForTesting(T0 + 10 * GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY);
    Read(*manager);
    ASSERT_TRUE(Run([&] { return m_updates == 2; }));
    EXPECT_EQ(SettingsRequests(), 2u);
    // The time recorded is that of the answer, not of the question: the request began one
    // millisecond past the delay and was answered at ten delays.
    EXPECT_EQ(manager->LastGameSettingsRequestTime(), T0 + 10 * GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY);
}

TEST_F(GameSettingsManagerTest, FreshCachedReplyIsAnsweredInsideTheRead) {
    auto manager = MakeManager();
    ReadUntilAnswered(*manager);
    ASSERT_EQ(m_updatesInsideRead, 0);

    // A cached settings reply is as old as its document. Someone else
    // fetches a document the backend has just updated, so when the delay is
    // over the cache holds one younger than the refresh's cache time.
    engine::Clock::SetForTesting(T0 + 500000);
    // Dated with the server's own idea of now, so the document is new when it enters the cache and
    // still young when the delay ends.
    m_peer.SetSettingsDocument(R"({"gameID": "welldriver", "abGroup": "refreshed", "updated_on": )" +
                               std::to_string(m_server->GetServerAdjustedEpochTimeMills()) + "}");
    bool refreshed = false;
    BRServer::Requests::BaseOptions options;
    // Goes straight to the server, with the manager taking no part; what the two share is the
    // cache.
    BRServer::Requests::GameSettingsRequest::RequestGameSettings(
        *m_server, options, nullptr, [&](std::shared_ptr<BRServer::ResponseObjectHandler>) { refreshed = true; },
        nullptr);
    ASSERT_TRUE(Run([&] { return refreshed; }));
    // Taken after the direct fetch, so an equal count at the end proves that the manager's refresh
    // sent nothing.
    const size_t sent = SettingsRequests();

    engine::Clock::SetForTesting(T0 + GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY + 1);
    EXPECT_EQ(Read(*manager), "refreshed");
    EXPECT_EQ(m_updatesInsideRead, 1);  // the event ran inside the reader's call
    EXPECT_FALSE(manager->RequestSent());
    EXPECT_EQ(SettingsRequests(), sent);  // answered from the cache, nothing sent
}

TEST_F(GameSettingsManagerTest, RepliesThatAreNotNewerPutTheCachedCopyInForce) {
    struct Case {
        const char* name;
        const char* document;
    };
    // The first two are dated 900 against 200, so their date would favour them and only the id
    // turns them down. The third has the right id and fails on its date of 100.
    const Case cases[] = {
        {"another game's id", R"({"gameID": "oilrush", "updated_on": 900, "abGroup": "foreign"})"},
        {"no game id", R"({"updated_on": 900, "abGroup": "anonymous"})"},
        {"older", R"({"gameID": "welldriver", "updated_on": 100, "abGroup": "older"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer.SetSettingsDocument(R"({"gameID": "welldriver", "updated_on": 200, "abGroup": "served"})");
        // A new manager on each pass, but the same server and cache, so from the second pass on a
        // cached "served" document already exists; the group reads the same whether it or the
        // reply is used.
        auto manager = MakeManager();
        m_updates = 0;
        ReadUntilAnswered(*manager);
        ASSERT_EQ(Read(*manager), "served");

        m_peer.SetSettingsDocument(c.document);
        // Without this the manager would wait out the delay, and the case's document would not be
        // asked for.
        manager->InvalidateSettings();
        ReadUntilAnswered(*manager);
        // One event for the first answer and one for the reply that was turned down, so listeners
        // cannot take the event as proof of a changed document.
        EXPECT_EQ(m_updates, 2);  // raised all the same
        EXPECT_EQ(Read(*manager), "served");
    }
}

TEST_F(GameSettingsManagerTest, FailureLetsTheNextReadAskAgainAtOnce) {
    auto manager = MakeManager();
    PeerReply notFound;
    notFound.kind = PeerReply::Kind::Status;
    notFound.status = 404;
    // Spent on the first request; the next one gets the document set in SetUp.
    m_peer.QueueReply(notFound);
    ReadUntilAnswered(*manager);
    EXPECT_EQ(m_updates, 0);
    // A failure leaves the embedded document in force and starts no delay: the clock has not
    // moved, yet the read below asks again.
    EXPECT_FALSE(manager->HasSettings());
    EXPECT_EQ(Read(*manager), "embedded");
    EXPECT_TRUE(manager->RequestSent());  // asked again at once
    ASSERT_TRUE(Run([&] { return m_updates == 1; }));
    // The failed request and its repeat.
    EXPECT_EQ(SettingsRequests(), 2u);
}

TEST_F(GameSettingsManagerTest, FirstBootAsksAgainForTheNewPlayer) {
    auto manager = MakeManager(/*withPlayer=*/false);
    EXPECT_EQ(Read(*manager), "embedded");
    EXPECT_TRUE(manager->RequestSent());  // nothing can be sent before the player exists
    // One simulated second at 60 frames, during which nothing may reach the peer.
    for (int i = 0; i < 60; ++i) m_engine.Step();
    EXPECT_EQ(SettingsRequests(), 0u);
    EXPECT_TRUE(manager->RequestSent());
    Read(*manager);  // still outstanding: no second request

    m_server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
    // The details are saved first, because this event makes the manager ask again and the request
    // needs them by then. The request left open by the first read does not hold the new one back.
    BRServer::ServerEvents::SendNewPlayerEvent(nullptr);
    ASSERT_TRUE(Run([&] { return m_updates == 1; }));
    EXPECT_EQ(SettingsRequests(), 1u);
    EXPECT_EQ(Read(*manager), "served");
}

TEST_F(GameSettingsManagerTest, SuccessWithoutADocumentRaisesNothing) {
    auto manager = MakeManager();
    Read(*manager);
    engine::Clock::SetForTesting(T0 + 5);
    // Calls the handler directly with an empty table while the first read's request is still open.
    // It counts as an answer, so the request is closed and the time noted, but with no document in
    // it the embedded one stays and no event is raised. HasSettings thus tells that a reply
    // succeeded, not that its document is in force.
    manager->GetGameSettingsSuccess(
        std::make_shared<BRServer::ResponseObjectHandler>(Table("{}"), *m_server->GetServerCache(), T0));
    EXPECT_FALSE(manager->RequestSent());
    EXPECT_TRUE(manager->HasSettings());
    EXPECT_EQ(manager->LastGameSettingsRequestTime(), T0 + 5);
    EXPECT_EQ(m_updates, 0);
    EXPECT_EQ(manager->GetSettings()->abGroup, "embedded");
}

TEST_F(GameSettingsManagerTest, ReceivedDurationLeavesPausesOut) {
    engine::MemoryPreferenceStore preferences;
    BRCore::SaveDataManager store(preferences);
    store.Initialise(nullptr);
    BRCore::Stats::UseStatsManager stats;
    // Initialised once, which makes this boot 1, the last number in the log lines below.
    stats.Initialise(&store);
    Recorder analytics;
    Umbrella::InitialiseCoreUmbrella(&store, &stats, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Umbrella::InitialiseAnalyticsUmbrella(&analytics);

    auto manager = MakeManager();
    // Before the load gate started, the duration is 0.
    ReadUntilAnswered(*manager);
    // The gate starts at T0; two pauses of 300 and 50 ms; a resume without
    // a pause before it counts nothing.
    BRLoadGameSettings::LoadingStartTime = T0;
    // Each step is an offset from T0 and whether a pause begins there. From 100 to 400 gives 300,
    // from 600 to 650 gives 50, and the resume at 500 finds no open pause: 350 in all.
    const std::pair<int64_t, bool> steps[] = {{100, true}, {400, false}, {500, false}, {600, true}, {650, false}};
    for (auto [at, paused] : steps) {
        engine::Clock::SetForTesting(T0 + at);
        manager->DoOnApplicationPause(paused);
    }
    EXPECT_EQ(manager->TotalTimeInPause(), 350);
    engine::Clock::SetForTesting(T0 + 1000);
    manager->InvalidateSettings();
    ReadUntilAnswered(*manager);
    // The second answer comes 1000 ms after the gate's start; less the 350 ms in pauses, that
    // leaves 650.
    EXPECT_EQ(analytics.log, (std::vector<std::string>{"game_settings_received 0 1", "game_settings_received 650 1"}));
}

TEST_F(GameSettingsManagerTest, LoadGateIsReleasedByTheSettings) {
    engine::MemoryPreferenceStore preferences;
    BRCore::SaveDataManager store(preferences);
    store.Initialise(nullptr);
    BRCore::Stats::UseStatsManager stats;
    stats.Initialise(&store);
    // The second call makes this boot 2, the number that ends the manager's log line.
    stats.Initialise(&store);  // a later boot: the gate reads the settings
    Recorder analytics;
    BRGameCore::BRLoadManager loadManager;
    Umbrella::InitialiseCoreUmbrella(&store, &stats, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Umbrella::InitialiseGameCoreUmbrella(&loadManager);
    Umbrella::InitialiseAnalyticsUmbrella(&analytics);
    auto manager = MakeManager();
    // The shipped wait is long, so only the settings can let the gate go.
    m_embedded.document->ParseResponse(Table(R"({"loadGameSettings": {"timeoutOnSubsequentBoots": 600000}})"), true);
    // The gate finds the settings through the facade, so the manager is installed before the
    // component's first frame.
    Umbrella::InitialiseGameSettingsUmbrella(manager.get());
    bool timedOut = false;
    BRLoadGameSettings::OnTimerRunOut.Add([&] { timedOut = true; });

    auto& gate = m_engine.CreateObject("LoadingScreen").AddComponent<BRLoadGameSettings>();
    m_engine.Step();  // its first frame reads the settings, which asks the backend
    EXPECT_TRUE(manager->RequestSent());
    // The 600000 ms in the document are 600 seconds, so more than 500 left shows that the gate
    // took its wait from the embedded document and not from the 1000 ms default.
    EXPECT_GT(gate.TimeRemaining(), 500.0f);
    ASSERT_TRUE(Run([&] { return m_updates == 1; }));
    // The gate reported the settings (before the manager's own record).
    EXPECT_EQ(analytics.log, (std::vector<std::string>{"game_loaded received", "game_settings_received 0 2"}));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(m_updates, 1);
}
