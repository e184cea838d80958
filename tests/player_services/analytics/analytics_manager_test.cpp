// The analytics manager: the session rule, open events under their type and
// under keys, the install event, providers and their failures, and the
// hooks that bring lower layers' records in.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/ui/pop_up_base.h"
#include "game_settings/manager/game_settings_received_schema.h"
#include "player_services/interaction/player_interaction_log.h"
#include "engine/core/scene_object.h"
#include "player_services/analytics/analytics_module.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/analytics/debug_provider.h"
#include "player_services/analytics/generic_event.h"
#include "player_services/analytics/open_schemas.h"
#include "player_services/analytics/analytics_fixture.h"

using namespace BRAnalytics;
using analytics_test::T0;

namespace {

// Records what it was given; throws when told to.
class RecordingProvider : public BaseProvider {
public:
    explicit RecordingProvider(std::vector<std::string>& log, bool throws = false) : m_log(log), m_throws(throws) {}
    // Writes one line per record: the event name, then " join=<id>" if the table holds a join id.
    // Tests that compare names only cut the line at its first space.
    void LogEventInternal(BaseSchema& record) override {
        if (m_throws) throw std::runtime_error("provider down");
        const EventTable& t = record.GetDataDictionary();
        const BRCore::JsonValue* join = t.Find("event_join_id");
        m_log.push_back(std::string(record.EventName()) + (join ? " join=" + join->AsString() : ""));
    }
    void FlushSession() override {
        if (m_throws) throw std::runtime_error("provider down");
        m_log.push_back("flush");
    }
    // Belongs to the test fixture and must outlive the provider. The managers that own the
    // providers are locals of the test bodies, so they go first.
    std::vector<std::string>& m_log;
    bool m_throws;
};

// Makes managers over the fixture's store. A test picks the configuration by setting m_settings
// before it calls Make or Recording.
class ManagerTest : public analytics_test::AnalyticsFixture {
protected:
    std::unique_ptr<AnalyticsManager> Make() {
        AnalyticsManager::Context context;
        context.store = &m_store;
        // Reads the member at call time, not a copy taken here, so a test can change the settings
        // under a living manager.
        context.settings = [this] { return m_settings; };
        auto m = std::make_unique<AnalyticsManager>(std::move(context));
        m->Initialize();
        return m;
    }
    // A manager without providers of its own, logging into m_log.
    std::unique_ptr<AnalyticsManager> Recording() {
        auto m = Make();
        // Registered after Make has run Initialize, so records logged during start-up, such as the
        // install event, do not reach m_log.
        m->RegisterProvider(std::make_unique<RecordingProvider>(m_log));
        return m;
    }
    std::shared_ptr<GenericEvent> Generic(const std::string& name) { return std::make_shared<GenericEvent>(name); }

    // Empty unless a test fills it, and then the manager starts without providers. The four config
    // values are, in order: providers enabled, events per batch, endpoint, debug mode.
    std::optional<FirehoseConfig> m_settings;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(ManagerTest, SessionIdIsKeptUpToTwoMinutesAfterTheLastSuspension) {
    struct Case {
        const char* what;
        std::optional<std::string> id;
        int64_t start, end, now;
        bool kept;
    };
    // An id survives only if it is non-empty, the end is not before the start, and at most 120,000
    // ms have passed since the end. The third row fails on order alone: only 10 ms have passed,
    // but the start T0 + 5 lies after the end T0. In the fourth row the end is 0, so the gap is T0
    // itself, far beyond the window.
    const Case cases[] = {
        {"120,000 ms after the pause", "OLD", T0 - 10, T0, T0 + 120'000, true},
        {"120,001 ms after the pause", "OLD", T0 - 10, T0, T0 + 120'001, false},
        {"end before start", "OLD", T0 + 5, T0, T0 + 10, false},
        {"both times never set", "OLD", 0, 0, T0, false},
        {"no id yet", std::nullopt, T0 - 10, T0, T0 + 1, false},
        {"empty id", "", T0 - 10, T0, T0 + 1, false},
    };
    for (const Case& c : cases) {
        // The session state is static and shared by all managers, so each row sets the id, both
        // times and the clock afresh and does not depend on the row before it.
        AnalyticsManager::SESSION_ID = c.id;
        AnalyticsManager::PREVIOUS_SESSION_START_TIME = c.start;
        AnalyticsManager::PREVIOUS_SESSION_END_TIME = c.end;
        engine::Clock::SetForTesting(c.now);
        AnalyticsManager::TryGenerateNewSessionID(true);
        ASSERT_TRUE(AnalyticsManager::SESSION_ID) << c.what;
        if (c.kept) {
            EXPECT_EQ(*AnalyticsManager::SESSION_ID, "OLD") << c.what;
        } else {
            // A new id is 32 upper-case hexadecimal digits, so its length already tells it from
            // the three-letter "OLD".
            EXPECT_EQ(AnalyticsManager::SESSION_ID->size(), 32u) << c.what;
            EXPECT_EQ(AnalyticsManager::SESSION_ID->find_first_not_of("0123456789ABCDEF"), std::string::npos) << c.what;
        }
        // The start time moves to now whether the id was kept or replaced.
        EXPECT_EQ(AnalyticsManager::PREVIOUS_SESSION_START_TIME, c.now) << c.what;
        EXPECT_EQ(AnalyticsManager::PREVIOUS_SESSION_END_TIME, c.end) << c.what;  // a resume leaves it
    }
}

TEST_F(ManagerTest, PauseEndsTheSessionAndAResumeWithinTheWindowContinuesIt) {
    auto m = Recording();
    std::string first = m->GetGameSessionID();
    EXPECT_EQ(AnalyticsManager::PREVIOUS_SESSION_END_TIME, T0);  // made at start-up
    m_log.clear();

    // Plays one trip to the background: the suspend notice comes before the pause, and the clock
    // moves only between the pause and the resume. The gap the session rule sees is therefore
    // exactly `away`.
    auto cycle = [&](int64_t away) {
        m->AppSuspendHasBegun(true);
        m->DoOnApplicationPause(true);
        engine::Clock::AdvanceForTesting(away);
        m->AppSuspendHasBegun(false);
        m->DoOnApplicationPause(false);
        return m->GetGameSessionID();
    };
    EXPECT_EQ(cycle(120'000), first);
    // The log was cleared after start-up, so this is one whole cycle: one session record before
    // the flush and one after it.
    EXPECT_EQ(m_log, (std::vector<std::string>{"app_session", "flush", "app_session"}));
    // The second pause falls at T0 + 120,000 and the resume at T0 + 240,001. That is 120,001 ms
    // away, one more than the window allows.
    std::string second = cycle(120'001);
    EXPECT_NE(second, first);
    // Records made after the resume carry the new id.
    GameLoadedSchema later(1, true);
    EXPECT_EQ(later.Table().Find("game_session_id")->AsString(), second);
}

TEST_F(ManagerTest, KeysAreHandedOutInTurnAndATakenKeyRefusesUntilClosed) {
    auto m = Recording();
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("a")), 0);
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("b")), 1);
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("c")), 2);
    // Opens a record under a key the caller chose, ahead of the counter, which has handed out 0 to
    // 2 and would give 3 next.
    m->GetOpenOrJoinEventWithKey<GenericEvent>(3).SetEventName("joined");
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("d")), -1);
    // A refusal does not move the counter on. It stays at 3, so this second try fails like the
    // first, and "e" gets 3 once that key is closed.
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("d")), -1);
    m->CloseOpenEventWithKey<GenericEvent>(3);
    EXPECT_EQ(m->AddOpenEventWithKey(Generic("e")), 3);

    // Closing under the wrong type does nothing; the right one logs once.
    m->CloseOpenEventWithKey<PlayerPopupSchema>(1);
    // Still logs "b", because the close under the wrong type left the record open. The repeat
    // below finds nothing under key 1 and logs nothing.
    m->CloseOpenEventWithKey<GenericEvent>(1);
    m->CloseOpenEventWithKey<GenericEvent>(1);
    EXPECT_EQ(m->GetOpenEventWithKey<GenericEvent>(0)->EventName(), "a");
    // A lookup under the wrong type gives null, although key 0 is in use.
    EXPECT_EQ(m->GetOpenEventWithKey<PlayerPopupSchema>(0), nullptr);
    std::vector<std::string> names;
    for (const std::string& line : m_log) names.push_back(line.substr(0, line.find(' ')));
    // "a", "c" and "e" are still open and so are missing here: a keyed record is logged when it is
    // closed, not when it is added.
    EXPECT_EQ(names, (std::vector<std::string>{"joined", "b"}));
}

TEST_F(ManagerTest, ASecondOpenEventOfATypeIsRefusedButRenewsTheJoinId) {
    auto m = Recording();
    auto first = std::make_shared<PlayerPopupSchema>("PopUpShop");
    auto second = std::make_shared<PlayerPopupSchema>("PopUpShop");
    // Makes the two records differ in content as well as in address.
    second->SetValue(2);
    m->AddOpenEvent(first);
    m->AddOpenEvent(second);
    // Read after the refused add. Closing the first record must log this same id, so the id is not
    // one fixed when that record was opened.
    std::string renewed = OpenSchema::s_jointKeys.at("PopUpShop");
    // Comparing addresses shows that the second record did not replace the first.
    EXPECT_EQ(m->GetOpenEvent<PlayerPopupSchema>(), first.get());
    m->CloseOpenEvent<PlayerPopupSchema>();
    EXPECT_EQ(m_log.back(), "player_popup join=" + renewed);
    EXPECT_EQ(m->GetOpenEvent<PlayerPopupSchema>(), nullptr);
}

TEST_F(ManagerTest, AFlushLogsTheTypedOpenEventsThenTheKeyedOnes) {
    auto m = Recording();
    m->AddOpenEventWithKey(Generic("keyed-0"));
    m->AddOpenEvent(std::make_shared<PlayerPopupSchema>("P"));
    m->AddOpenEventWithKey(Generic("keyed-1"));
    // Opens the offered record by joining it, as none exists yet. It comes last in time but is
    // logged before both keyed events, since the typed ones go first, in the order they were
    // opened.
    m->GetOpenOrJoinEvent<RewardAdOfferedSchema>().IncreaseOfferedCount();
    m_log.clear();
    m->FlushSession();
    std::vector<std::string> names;
    for (const std::string& line : m_log) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"player_popup", "ad_reward_offered", "keyed-0", "keyed-1", "flush"}));
    m_log.clear();
    m->FlushSession();
    // The first flush closed the open events of both kinds, so only the flush itself is left to
    // record.
    EXPECT_EQ(m_log, (std::vector<std::string>{"flush"}));
}

TEST_F(ManagerTest, TheInstallEventIsLoggedOncePerInstallationWithOrWithoutProviders) {
    {
        // This manager has nowhere to send the install event but still marks it as sent. The block
        // destroys it before the next one is made over the same store.
        auto none = Make();  // no settings: no providers
        EXPECT_TRUE(none->Providers().empty());
    }
    EXPECT_TRUE(m_store.GetBool("sent_player_install_event"));
    m_settings = FirehoseConfig{true, 100, "", false};
    auto m = Make();
    ASSERT_EQ(m->Providers().size(), 2u);
    auto* debug = m->FindProvider<DebugProvider>();
    ASSERT_TRUE(debug);
    // The flag stored by the first manager holds here too: providers that turn up later do not get
    // the event after the fact.
    EXPECT_TRUE(debug->EventList().empty());

    // Clearing the flag by hand allows one more send. The first call logs and sets the flag again,
    // so the second adds nothing.
    m_store.SetBool("sent_player_install_event", false);
    m->TrySendPlayerInstallEvent();
    m->TrySendPlayerInstallEvent();
    ASSERT_EQ(debug->EventList().size(), 1u);
    EXPECT_EQ(debug->EventList()[0].Find("event_info_type")->AsString(), "player_install");
}

TEST_F(ManagerTest, ProvidersAreRegisteredOnlyWhenTheSettingsEnableThem) {
    // No settings and disabled settings both give no providers. Enabled ones give two.
    for (auto [settings, expected] : {std::pair{std::optional<FirehoseConfig>{}, 0u},
                                      std::pair{std::optional<FirehoseConfig>{FirehoseConfig{false, 1, "", false}}, 0u},
                                      std::pair{std::optional<FirehoseConfig>{FirehoseConfig{true, 1, "", false}}, 2u}}) {
        m_settings = settings;
        EXPECT_EQ(Make()->Providers().size(), expected);
    }
    // A document that arrives later adds nothing.
    m_settings.reset();
    auto m = Make();
    m_settings = FirehoseConfig{true, 1, "", false};
    // Logging is the moment at which a late document could have been picked up. The list stays
    // empty because providers are registered during Initialize.
    m->LogEvent(std::make_shared<GameLoadedSchema>(1, true));
    EXPECT_TRUE(m->Providers().empty());
}

TEST_F(ManagerTest, AProviderThatThrowsDoesNotStopTheNext) {
    auto m = Make();
    // The throwing provider goes in first. If its exception escaped the loop, the second would
    // miss the record, the flush or both.
    m->RegisterProvider(std::make_unique<RecordingProvider>(m_log, true));
    m->RegisterProvider(std::make_unique<RecordingProvider>(m_log));
    m->LogEvent(std::make_shared<GameLoadedSchema>(1, true));
    m->FlushSession();
    EXPECT_EQ(m_log, (std::vector<std::string>{"game_loaded", "flush"}));
}

TEST_F(ManagerTest, DebugEventsAreKeptOnlyInDebugMode) {
    for (bool debugMode : {false, true}) {
        // Providers are switched off in both rounds, so the recorder is the only one and debug
        // mode is the only difference.
        m_settings = FirehoseConfig{false, 1, "", debugMode};
        auto m = Recording();
        m_log.clear();
        m->AddDebugEvent(Generic("debug-open"));
        // Outside debug mode the event is dropped and the caller gets -1, the same answer as for a
        // taken key. In debug mode it gets the first key, 0.
        EXPECT_EQ(m->AddDebugEventWithKey(Generic("debug-keyed")), debugMode ? 0 : -1);
        m->FlushSession();
        std::vector<std::string> names;
        for (const std::string& line : m_log) names.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(names, debugMode ? (std::vector<std::string>{"debug-open", "debug-keyed", "flush"})
                                   : (std::vector<std::string>{"flush"}));
    }
}

TEST_F(ManagerTest, LowerLayersRecordsArriveThroughTheFacadeAndTheirAdapters) {
    InstallAnalyticsHooks();
    auto m = Recording();
    BRCore::Umbrella::InitialiseAnalyticsUmbrella(m.get());
    m_log.clear();
    // This is the lower layer's own GameLoadedSchema, not the one in BRAnalytics. The installed
    // hooks must turn it into an analytics record for "game_loaded" to appear below.
    BRCore::Umbrella::Analytics()->AddEvent(std::make_shared<BRGameCore::LoadGame::GameLoadedSchema>(3, true));
    BRCore::Umbrella::Analytics()->AddEvent(
        std::make_shared<BRGameSettings::GameSettings::GameSettingsReceivedSchema>(250.0f, 2));
    BRServices::LogPlayerInteraction("Haptics", BRServices::ACTION_TOGGLED, 1);
    m->SendLevelProgressEvent(1, 2, 1);
    // Logs nothing, which is why the expected list holds "game_level_progress" once for two calls.
    m->SendLevelProgressEvent(1, 2, 9);  // no such state
    m->IncreaseRewardAdOfferedCount();
    // Joins the record the first call opened, so the count becomes 2. That record is not closed
    // here and is missing from the expected names.
    m->IncreaseRewardAdOfferedCount();
    EXPECT_EQ(m->GetOpenEvent<RewardAdOfferedSchema>()->OfferedCount(), 2);

    // The pop-up base keeps its "player_popup" record under a key.
    engine::SceneObject& object = m_engine.CreateObject("PopUpShop");
    auto& popup = object.AddComponent<BRCore::UI::PopUpBase>();
    popup.CreateSchema();
    // A negative key would mean that no record was opened, and the lookups below would have
    // nothing to find.
    ASSERT_GE(popup.AnalyticSchemaKey(), 0);
    BRCore::UI::IPopupSchema* schema = popup.GetSchema();
    ASSERT_TRUE(schema);
    schema->SetCloseType("Close");
    // The pop-up knows its record only through an interface. Closing it as PlayerPopupSchema works
    // because that is the type stored under the key, and the close is what logs it.
    m->CloseOpenEventWithKey<PlayerPopupSchema>(popup.AnalyticSchemaKey());

    std::vector<std::string> names;
    for (const std::string& line : m_log) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"game_loaded", "game_settings_received", "player_interaction",
                                               "game_level_progress", "player_popup"}));
}
