/*
 * Checks the requests that the builder functions leave in a server's queue, with nothing sent. The
 * fixture stores a player id and key and pauses the queue; each builder returns a key, which is
 * used to find the queued item and read its method, URI parts, arguments and flags. Expected
 * argument tables are written as JSON text and compared after decoding. The registration test
 * makes servers of its own, which have no stored player.
 */
#include "backend_client/features/request_builders.h"

#include <gtest/gtest.h>

#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "support/temp_folder.h"

using namespace BRServer;
using namespace BRServer::Requests;
using BRCore::JsonObject;
using BRCore::JsonValue;

namespace {

// Text that does not decode to an object gives an empty table, so a slip in an expected literal
// shows up as a failed comparison.
JsonObject Table(std::string_view text) {
    JsonValue v = JSON::JsonDecode(text);
    return v.IsObject() ? *v.GetObject() : JsonObject{};
}

class RequestBuildersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Initialise(nullptr, m_folder.Path());
        // The builders below are called with this same id.
        m_server.SaveNewPlayerCreatedAuthDetails("p1", "key");
        m_server.PauseQueue();  // nothing leaves; the tests read the queue
    }
    // The key must name an item that is still queued. The reference points at that item's own
    // request, so it is good only as long as the item stays in the queue.
    const Request& Queued(const std::string& key) { return m_server.FindQueueItem(key)->request; }

    engine::Engine m_engine;
    engine::MemoryPreferenceStore m_prefs;
    test_support::TempFolder m_folder;
    // Declared last on purpose of order: it is built from the engine and the preferences, so it
    // has to be constructed after them and destroyed before them.
    Server m_server{m_engine, m_prefs, BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}}};
};

}  // namespace

TEST_F(RequestBuildersTest, ArgumentTables) {
    PlayersRequest::UpdateOptions pushOnly;
    pushOnly.m_notificationToken = "tok";
    const Request& update = Queued(PlayersRequest::UpdateUser(m_server, "p1", pushOnly, nullptr, nullptr, nullptr));
    // Only the token was set; "limit" and "sort_by" come from the defaults in the options.
    EXPECT_EQ(update.requestData.args, Table(R"({"limit": 1000, "sort_by": "new", "push_notification_token": "tok"})"));
    EXPECT_EQ(update.method, "PUT");
    EXPECT_EQ(update.uriObject, "p1");

    PlayersRequest::UpdateOptions all;
    all.m_adjustID = "a";
    all.m_countryCode = "GB";
    all.m_vendorID = "v";
    all.hitsSize = 3;
    // Clearing an option removes its key altogether: "sort_by" is missing from the list below,
    // while the untouched limit is still sent.
    all.sortBy.reset();
    all.filterBy = "f";
    const Request& full = Queued(PlayersRequest::UpdateUser(m_server, "p1", all, nullptr, nullptr, nullptr));
    // The keys are gathered in the order the table holds them, so the order is checked as well.
    // The shared options come first, then country, vendor and adjust ids, whatever order the test
    // assigned them in.
    std::vector<std::string> keys;
    for (const auto& m : full.requestData.args) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"limit", "hits_size", "filter_by", "country", "vendor_id", "adjust_id"}));

    PlayersRequest::UsersOptions users;
    users.m_playerIDs = {"p1"};
    const Request& get = Queued(PlayersRequest::GetUsers(m_server, "p1", users, nullptr, nullptr, nullptr));
    EXPECT_EQ(get.requestData.args, Table(R"({"limit": 1000, "sort_by": "new", "player_ids": ["p1"]})"));
    EXPECT_TRUE(get.ignoreFrozenRequestsFlag);

    BaseOptions settings;
    settings.cacheTimeOut = 540000;
    std::string key = GameSettingsRequest::RequestGameSettings(m_server, settings, nullptr, nullptr, nullptr);
    const QueueItem& item = *m_server.FindQueueItem(key);
    EXPECT_EQ(item.request.requestData.args, Table(R"({"limit": 1000, "sort_by": "new"})"));
    // The timeout travels on the queue item and does not appear among the arguments.
    EXPECT_EQ(item.cacheTimeout, 540000);
    EXPECT_TRUE(item.request.cacheToDisk);
    EXPECT_EQ(*item.request.cacheObjectIDs, std::vector<std::string>{"settings"});
}

TEST_F(RequestBuildersTest, RegistrationSendsGroupsOnlyWhenThereAreSome) {
    for (bool withGroups : {false, true}) {
        // An empty optional must leave "client_ab_groups" out of the payload entirely, not send it
        // as null or as an empty table.
        std::optional<JsonObject> groups;
        if (withGroups) groups = Table(R"({"test_1": "B"})");
        // A server of its own: both registrations share one queue key.
        engine::MemoryPreferenceStore prefs;
        test_support::TempFolder folder;
        Server server(m_engine, prefs, BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}});
        server.Initialise(nullptr, folder.Path());
        server.PauseQueue();
        const Request& r = server.FindQueueItem(PlayersRequest::CreateUser(server, withGroups ? "en_GB" : "fr_FR",
                                                                           "vendor-9", nullptr, nullptr, nullptr, groups))
                               ->request;
        EXPECT_TRUE(r.forceDoRequest);
        EXPECT_EQ(r.method, "POST");
        // Stops here if there is no payload, because the lines below dereference it.
        ASSERT_TRUE(r.unAuthPayload);
        EXPECT_EQ(r.unAuthPayload->Contains("client_ab_groups"), withGroups);
        EXPECT_EQ(*r.unAuthPayload->Find("vendor_id"), JsonValue("vendor-9"));
        if (withGroups) EXPECT_EQ(*r.unAuthPayload->Find("client_ab_groups"), JsonValue(*groups));
    }
}

TEST_F(RequestBuildersTest, ConsentUpdateSurvivesRestartsAndTheFreeze) {
    GDPRServer gdpr(m_server);
    // The answer false is written as the status "refused". The time is larger than 32 bits can
    // hold and must arrive with all its digits.
    const Request& r = Queued(gdpr.UpdateGDPRAgreed("1.2", false, 1700000000123));
    EXPECT_EQ(r.endpoint, "gdpr");
    EXPECT_EQ(r.uriObject, "consent");
    EXPECT_TRUE(r.retryRequestFromDisk);
    EXPECT_TRUE(r.ignoreFrozenRequestsFlag);
    // One answer is still sent as a list, here with a single element.
    EXPECT_EQ(*r.requestData.args.Find("consent_list"),
              JsonValue(JSON::JsonDecode(std::string_view(
                  R"([{"consent_id": "1.2", "status": "refused", "device_time": 1700000000123}])"))));
}
