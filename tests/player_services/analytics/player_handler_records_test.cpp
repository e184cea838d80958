// The player handler's records as the services layer sets them up: a
// registration against the loopback peer logs "player_created" with the
// player's country, the segment ids held and the device's own report; the
// advertising id's hash logs "hashed_ad_id".

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "backend_client/player/player_handler.h"
#include "backend_client/startup/backend_startup.h"
#include "core_framework/json/json.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/platform/attribution_library.h"
#include "engine/platform/device.h"
#include "engine/platform/haptics_device.h"
#include "engine/ui/display.h"
#include "player_services/analytics/analytics_fixture.h"
#include "player_services/register_types.h"

using namespace BRAnalytics;
using nlohmann::json;

namespace {

// Keeps each record as parsed JSON. Going through the serialised text means the tests compare what
// would be sent, with its JSON types, and not the in-memory table.
class TableProvider : public BaseProvider {
public:
    explicit TableProvider(std::vector<json>& sent) : m_sent(sent) {}
    void LogEventInternal(BaseSchema& record) override { m_sent.push_back(json::parse(record.GetDataDictionaryAsJson())); }
    std::vector<json>& m_sent;
};

// Sets up a fixed device and a manager whose only provider fills m_sent, then lets the services
// install their hooks, so that records travel the same way as in the game.
class PlayerHandlerRecordsTest : public analytics_test::AnalyticsFixture {
protected:
    void SetUp() override {
        // Has to come first: it resets the facade, which would otherwise lose the analytics
        // manager registered below.
        AnalyticsFixture::SetUp();
        engine::DeviceProfile profile;
        profile.model = "Pixel Tablet";
        profile.operatingSystem = "Android OS 14";
        profile.processorType = "arm64-v8a";
        engine::Device::SetForTesting(profile);
        m_engine.GetSubsystem<engine::Display>().SetProfile({"tablet", 1600, 2560, 320.0f, {}});
        m_engine.GetSubsystem<engine::HapticsDevice>().SetSystemMemoryMBForTesting(5632);
        AnalyticsManager::Context context;
        context.store = &m_store;
        context.settings = [] { return std::optional<FirehoseConfig>{}; };
        m_manager = std::make_unique<AnalyticsManager>(std::move(context));
        m_manager->Initialize();
        // Added after Initialize, so the install event is not among the tables in m_sent.
        m_manager->RegisterProvider(std::make_unique<TableProvider>(m_sent));
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(m_manager.get());
        // The services' start-up sets the backend's record hooks.
        BRServices::RegisterServiceModules(m_engine.GetSubsystem<BRCore::StartupModules>());
    }
    void TearDown() override {
        // Clears the facade while the manager it points to still exists; the manager itself goes
        // later, with the fixture.
        AnalyticsFixture::TearDown();
        // The device profile is global and would otherwise leak into the next test.
        engine::Device::SetForTesting(std::nullopt);
    }

    // The handler as start-up makes it, with the hooks the services set.
    void StartHandler(BRServer::Server& server, BRServer::Player::PlayerHandler& handler) {
        // The hooks were put here by RegisterServiceModules during SetUp. The handler gets copies,
        // so a hook the services failed to set would show up as a missing record.
        const BRServer::BackendStartup& backend = m_engine.GetSubsystem<BRServer::BackendStartup>();
        BRServer::Player::PlayerHandler::Platform platform;
        platform.locale = "en";
        platform.vendorId = analytics_test::VENDOR;
        platform.logHashedAdId = backend.logHashedAdId;
        platform.logPlayerCreated = backend.logPlayerCreated;
        handler.Initialise(server, nullptr, std::move(platform));
    }

    std::vector<json> Named(const std::string& name) const {
        std::vector<json> out;
        for (const json& t : m_sent)
            if (t.value("event_info_type", "") == name) out.push_back(t);
        return out;
    }

    std::unique_ptr<AnalyticsManager> m_manager;
    std::vector<json> m_sent;
};

}  // namespace

TEST_F(PlayerHandlerRecordsTest, ARegistrationLogsThePlayerCreatedRecordWithItsFields) {
    ASSERT_TRUE(m_peer.Running());
    auto& attribution = m_engine.GetSubsystem<engine::AttributionLibrary>();
    struct Case {
        const char* what;
        std::string country;
        const char* extraData;  // an earlier reply's, or none
        bool attributionStarted;
        json keys;     // the record's keys that depend on the case
        std::vector<const char*> absent;
    };
    // The order matters: the attribution library belongs to the engine and stays started, so the
    // row that expects no attribution id has to run first. An empty country leaves its key out,
    // while missing segments still give an empty "game_segment_id".
    const Case cases[] = {
        {"bare", "", nullptr, false, {{"game_segment_id", ""}}, {"game_device_country", "game_appsflyer_id"}},
        {"country, segments and attribution id", "BR", R"({"segment_ids": ["s1", "s2"]})", true,
         {{"game_segment_id", "s1,s2"}, {"game_device_country", "BR"}}, {}},
    };
    int install = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.attributionStarted) attribution.InitSDK("developer-key", "com.pelliwand.welldriver", {});
        m_peer.SetRegistrationCountry(c.country);
        // Empty preferences hold no player, which makes the handler register a new one in each
        // round.
        engine::MemoryPreferenceStore prefs;  // a new install
        BRServer::Server server(m_engine, prefs, BRServer::BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
        // Folders "1" and "2" keep the rounds from sharing cached data.
        const std::filesystem::path cache = m_folder.Path() / std::to_string(++install);
        std::filesystem::create_directories(cache);
        server.Initialise(nullptr, cache);
        BRServer::Player::PlayerHandler handler;
        m_sent.clear();
        StartHandler(server, handler);
        // Sent before the engine is stepped, so the segment ids are held by the time the
        // registration reply arrives and the record is built. The two ids end up joined as
        // "s1,s2".
        if (c.extraData) BRServer::ServerEvents::SendExtraDataEvent(*JSON::JsonDecode(c.extraData).GetObject());
        ASSERT_TRUE(Run([&] { return handler.GetPlayer() != nullptr; }));

        std::vector<json> created = Named("player_created");
        // Exactly one: a registration that logged its record twice would fail here.
        ASSERT_EQ(created.size(), 1u);
        json record = created[0];
        ASSERT_TRUE(record.contains("game_device_screen_size"));
        // The diagonal in inches: the square root of 1600² + 2560² is about 3018.9 pixels, and
        // divided by 320 this gives 9.434.
        EXPECT_NEAR(record["game_device_screen_size"].get<double>(), 9.434, 0.005);  // 1600 x 2560 at 320 dpi
        json expected = {{"game_device_model", "Pixel Tablet"},   {"game_device_os", "Android OS 14"},
                         {"game_device_processor_type", "arm64-v8a"}, {"game_device_screen_dpi", 320.0},
                         {"game_device_screen_width", 1600},       {"game_device_screen_height", 2560},
                         {"game_device_system_memory", 5632},      {"game_device_type", "TABLET"},
                         {"game_device_platform", "android"},      {"game_device_version", "0.0.1.0"}};
        // Lays the row's own keys over those shared by both rows.
        for (auto& [k, v] : c.keys.items()) expected[k] = v;
        if (c.attributionStarted) expected["game_appsflyer_id"] = attribution.GetAppsFlyerId();
        // A key missing from the record reads as null here, so it is reported as a mismatch under
        // its name and does not throw.
        for (auto& [k, v] : expected.items()) EXPECT_EQ(record.value(k, json()), v) << k;
        for (const char* k : c.absent) EXPECT_FALSE(record.contains(k)) << k;
        EXPECT_TRUE(Named("hashed_ad_id").empty()) << "this platform asks for no advertising id";
    }
}

TEST_F(PlayerHandlerRecordsTest, TheAdvertisingIdHashIsLogged) {
    StartBackend();  // player "p1" is known
    BRServer::Player::PlayerHandler handler;
    StartHandler(*m_server, handler);
    ASSERT_TRUE(Run([&] { return handler.GetPlayer() != nullptr; }));
    // Drops what was logged while the player was being loaded, so that only the call below can add
    // records.
    m_sent.clear();
    // Called directly with a made-up id, because on this platform the handler does not ask for one
    // itself.
    handler.GotAdvertisingIdentifier(std::string("38400000-8cf0-11bd-b23e-10b96e40000d"), true, "");
    std::vector<json> hashed = Named("hashed_ad_id");
    ASSERT_EQ(hashed.size(), 1u);
    // The expected value comes from the handler's own hash function. The test therefore covers the
    // hook and the field name, not the hash algorithm.
    EXPECT_EQ(hashed[0].value("game_advertiser_id", ""),
              BRServer::Player::PlayerHandler::HashAdvertisingId("38400000-8cf0-11bd-b23e-10b96e40000d"));
}
