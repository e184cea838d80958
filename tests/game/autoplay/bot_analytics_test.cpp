// The bot plays the first level in-process with analytics delivering to the
// loopback peer's ingestion endpoint: the game's own events arrive, in the
// order they happened, with their parameters.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backend_client/events/backend_events.h"
#include "backend_client/server/server.h"
#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/display.h"
#include "game/autoplay/bot_player.h"
#include "game/autoplay/play_report.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/player/player.h"
#include "game/player/player_input.h"
#include "game/register_types.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/analytics_module.h"
#include "support/temp_folder.h"
#include "tests/game/support/shipped_game.h"
#include "tests/peers/backend_peer.h"

namespace {

// Finger 0 steers the player input as the on-screen stick does (offset from
// where it went down, in screen widths, a full push at 0.3).
struct Stick : engine::Component {
    engine::Vector2 origin;
    // Runs every frame. On the frame the finger goes down the origin is set first, so the push
    // starts at zero. Both axes are divided by the width, so equal drags push equally: on a screen
    // 1000 wide, 150 across gives 0.15 / 0.3 = 0.5.
    void OnUpdate() override {
        auto& in = GetEngine().GetSubsystem<engine::PointerInput>();
        // Taken from the same object, so a Stick has to be added to the one that carries the
        // PlayerInput.
        auto* input = GetComponent<OilField::PlayerInput>();
        const float w = static_cast<float>(GetEngine().GetSubsystem<engine::Display>().Width());
        if (in.GetPointerDown(0)) origin = in.Position(0);
        if (in.GetPointer(0))
            input->ControlChanged({(in.Position(0).x - origin.x) / w / 0.3f, (in.Position(0).y - origin.y) / w / 0.3f});
        else
            input->ControlStop();
    }
};

// Holds what has to outlive the engine and the server. Both are given the address of the
// preferences or a reference to them, so they are held by pointer and released by hand in the
// destructor.
struct BotAnalyticsTest : ::testing::Test {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    engine::MemoryPreferenceStore preferences;
    test_support::TempFolder folder;
    peers::BackendPeer peer;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<BRServer::Server> server;

    BotAnalyticsTest() {
        // The shipped content and its types must be in place before a scene is loaded through the
        // registry.
        test_game::UseShippedContent(registry);
        // Each step counts as 1/60 s of game time however long it really takes, so a whole level
        // plays as fast as the machine allows.
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine->SetPreferences(&preferences);
        engine->GetSubsystem<engine::SceneManager>().SetRegistry(&registry);
        std::string error;
        EXPECT_TRUE(OilField::ApplyGamePhysics(*engine, &error)) << error;
    }
    ~BotAnalyticsTest() override {
        // The server was built on a reference to the engine, so it goes first.
        server.reset();
        engine.reset();
        // These listeners are shared by the whole process and would still be called in later
        // tests.
        BRServer::BackendEvents::RemoveAllListenersForTesting();
        test_game::ForgetShippedGame();
    }
};

TEST_F(BotAnalyticsTest, TheGamesEventsOfTheFirstLevelArriveInOrderWithTheirParameters) {
    ASSERT_TRUE(peer.Running());
    // The peer must know the same id and key that are saved on the client below. The id is also
    // the game_player_id expected on each event.
    peer.AddPlayer("p1", "key-1");
    server = std::make_unique<BRServer::Server>(*engine, preferences,
                                                BRServer::BackendSettings{peer.BaseUrl(), peer.BaseUrl(), {}});
    server->Initialise(nullptr, folder.Path());
    server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
    // Plain copies for the hook below. It is stored in an engine subsystem, which lives until the
    // fixture is destroyed, after this test's locals are gone.
    BRServer::Server* live = server.get();
    const std::string ingestion = peer.BaseUrl() + "brelvo-uat-events";
    auto& modules = engine->GetSubsystem<BRCore::StartupModules>();
    BRAnalytics::InstallAnalyticsHooks();
    // Set before the Boot scene is loaded, so that start-up makes its analytics from this hook.
    // The manager it returns stores through the boot's own save data, sends through the test's
    // server and keeps its outbox in the temporary folder.
    modules.analytics = [&, live, ingestion](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IAnalyticsManager> {
        BRAnalytics::AnalyticsManager::Context context;
        context.store = boot.SaveData();
        // Called by the manager after this hook has returned, so it holds its own copy of the
        // address.
        context.settings = [ingestion] { return BRAnalytics::FirehoseConfig{true, 1000, ingestion, false}; };
        context.firehose.engine = engine.get();
        context.firehose.server = live;
        context.firehose.outboxFile = folder.Path() / "analytics_outbox.json";
        auto manager = std::make_unique<BRAnalytics::AnalyticsManager>(std::move(context));
        manager->Initialize();
        return manager;
    };

    ASSERT_TRUE(engine->GetSubsystem<engine::SceneManager>().LoadScene("Boot"));
    OilField::BotPlayer bot(7);
    std::ostringstream lines;
    OilField::PlayReport report(lines);
    // The bot acts, the engine steps, then the report looks at the result. The limit of 20000
    // frames, about 333 s of game time, ends a run in which the bot gets stuck.
    for (int frame = 0; frame < 20000 && report.LevelsCompleted() == 0; ++frame) {
        // The player does not exist until its scene is loaded, so it is looked for every frame;
        // the second check keeps it from getting more than one Stick.
        if (auto* p = engine->FindFirst<OilField::Player>(); p && !p->GetComponent<Stick>())
            p->GetObject().AddComponent<Stick>();
        bot.Step(*engine);
        engine->Step();
        report.Observe(*engine);
    }
    ASSERT_EQ(report.LevelsCompleted(), 1) << lines.str();
    ASSERT_TRUE(BRCore::Umbrella::Analytics() && BRCore::Umbrella::Analytics()->Manager());
    // Asks for delivery now instead of waiting for the manager to send in its own time.
    BRCore::Umbrella::Analytics()->Manager()->Flush();
    // Delivery to the peer takes real time, which the simulated clock does not provide, hence the
    // sleep. The engine is still stepped so that work done in its frames goes on. It gives up
    // after 3000 rounds, at least 3 s.
    for (int i = 0; i < 3000 && peer.IngestedEvents().empty(); ++i) {
        engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::vector<nlohmann::json> events = peer.IngestedEvents();
    ASSERT_FALSE(events.empty());

    // The game's own events, in arrival order.
    std::vector<std::string> names;
    // Filled together with names, so game[i] is the event called names[i].
    std::vector<nlohmann::json> game;
    for (const auto& e : events) {
        std::string name = e.value("event_info_type", "");
        if (name == "dig" || name == "upgrade" || name == "pipe_connection" || name == "level_end") {
            names.push_back(name);
            game.push_back(e);
        }
        // Checked on every event that arrived, not only the game's own.
        EXPECT_EQ(e.value("game_player_id", ""), "p1") << e.dump();
    }
    const std::vector<std::string> expected = {"dig", "upgrade", "pipe_connection", "upgrade", "level_end"};
    // Must stop the test on failure: the lines below index all five entries.
    ASSERT_EQ(names, expected) << nlohmann::json(events).dump(1);
    EXPECT_EQ(game[0]["generic_string_0"], "depositA");
    EXPECT_EQ(game[1]["generic_string_0"], "pumpA");
    // The second string is where the hose was connected to, as in the pipe report's arguments.
    EXPECT_EQ(game[2]["generic_string_1"], "centralStation");
    EXPECT_EQ(game[3]["generic_string_0"], "plantArea");
    EXPECT_EQ(game[4]["generic_string_0"], "Field_A1");
    for (const auto& e : game) EXPECT_EQ(e["generic_int_0"], 0) << e.dump();  // level index 0
    // In the order they were logged (an open event is logged when it closes).
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_LE(events[i - 1]["event_info_submitted"].get<int64_t>(), events[i]["event_info_submitted"].get<int64_t>());
    // Only their presence is checked: how many there are, and where they fall among the others,
    // depends on how the bot carried things.
    bool transactions = false;
    for (const auto& e : events) transactions = transactions || e.value("event_info_type", "") == "resource_transaction";
    EXPECT_TRUE(transactions);
}

}  // namespace
