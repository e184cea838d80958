/*
 * Runs the player handler against a local backend peer, over successive boots that share one
 * preference store and folder as restarts of an app would. Each boot wires a server, a group test
 * system and the handler together, and the engine is then stepped until the handler holds a
 * player. The first boot registers with a POST and stores the id and key; later boots find these
 * and fetch with a GET. Push tokens, advertising ids and consent records are then followed from
 * the handler to the peer or to the consent manager.
 */
#include "backend_client/player/player_handler.h"

#include <gtest/gtest.h>

#include "backend_client/client_ab/client_ab_test_system.h"
#include "backend_client/events/server_events.h"
#include "backend_client/features/request_builders.h"
#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/support/pump.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"

using namespace BRServer;
using BRServer::Player::PlayerHandler;
using backend_test::StepUntil;

namespace {

// One run of the app. Leaving its scope ends the run, while the preferences and folder passed in
// live on, and that is what turns the next Boot into a returning player. The server and the group
// system are initialised before the handler, which is given both.
struct Boot {
    Boot(engine::Engine& engine, engine::PreferenceStore& prefs, const std::filesystem::path& folder,
         const std::string& url)
        : server(engine, prefs, BackendSettings{url, url, {}}) {
        server.Initialise(nullptr, folder);
        // The callbacks keep nothing between boots. The fixed 0.5 stands where a random draw would
        // be, so the group is the same on each run; the registration test expects "A" in the
        // request body.
        ab.Initialise(&asset, {[](const std::string&) { return std::string{}; }, [](const std::string&, const std::string&) {}},
                      [](float, float) { return 0.5f; });
        // The callbacks capture this, so a Boot has to stay where it was constructed. They only
        // count the requests for an advertising id and collect the reported hashes.
        handler.Initialise(server, &ab, {"en_GB", "vendor-7", [this] { ++askedForAdId; },
                                         [this](const std::string& h) { hashes.push_back(h); }, {}});
    }
    // Members are destroyed in reverse order, so the handler goes before the group system and the
    // server it was given, and the group system goes before the asset it was pointed at.
    ClientAB::ClientABTestAsset asset{{{true, "onboarding", {{"short", 1}, {"long", 1}}}}};
    Server server;
    ClientAB::ClientABTestSystem ab;
    PlayerHandler handler;
    int askedForAdId = 0;
    std::vector<std::string> hashes;
};

class PlayerHandlerTest : public ::testing::Test {
protected:
    // The listeners are shared by the whole process, and the tests add lambdas that refer to their
    // own locals. Left in place, they could be called by a later test after those locals are gone.
    void TearDown() override { ServerEvents::RemoveAllListenersForTesting(); }
    engine::Engine m_engine;
    engine::MemoryPreferenceStore m_prefs;
    test_support::TempFolder m_folder;
};

}  // namespace

TEST_F(PlayerHandlerTest, FirstBootRegistersAndTheNextFetchesSigned) {
    peers::BackendPeer peer;
    std::vector<std::string> events;
    ServerEvents::NewPlayer.Add([&](auto) { events.push_back("new"); });
    ServerEvents::GotPlayer.Add([&](auto) { events.push_back("got"); });
    std::string playerId;
    {
        Boot first(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
        ASSERT_TRUE(StepUntil(m_engine, [&] { return first.handler.GetPlayer() != nullptr; }));
        playerId = first.server.GetPlayerID();
        EXPECT_FALSE(playerId.empty());
        // These two stored values are what the second boot needs in order to fetch and sign
        // instead of registering again.
        EXPECT_EQ(m_prefs.GetString(AuthDetails::KEY_PLAYER_ID), playerId);
        EXPECT_EQ(m_prefs.GetString(AuthDetails::KEY_CREATION_KEY), peer.CreationKeyOf(playerId));
        EXPECT_EQ(first.askedForAdId, 1);
    }
    // A registration raises only "new"; "got" is kept for a fetched player, as the check after the
    // second boot shows.
    EXPECT_EQ(events, (std::vector<std::string>{"new"}));
    {
        Boot second(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
        ASSERT_TRUE(StepUntil(m_engine, [&] { return second.handler.GetPlayer() != nullptr; }));
        EXPECT_EQ(second.handler.GetPlayer()->objectID, playerId);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"new", "got"}));

    std::vector<peers::ReceivedRequest> got = peer.Received();
    // Two boots make exactly two requests, one each, so neither boot sends its request twice.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "users");
    BRCore::JsonValue body = JSON::JsonDecode(std::string_view(got[0].body));
    EXPECT_EQ(*body.Find("locale"), BRCore::JsonValue("en_GB"));
    EXPECT_EQ(*body.Find("vendor_id"), BRCore::JsonValue("vendor-7"));
    EXPECT_EQ(*body.Find("client_ab_groups")->Find("onboarding"), BRCore::JsonValue("A"));
    EXPECT_EQ(got[1].method, "GET");
    EXPECT_EQ(got[1].path, "users/" + playerId);
    // The signature can be valid only if the key stored by the first boot was read back and used
    // by the second.
    EXPECT_TRUE(got[1].signatureValid);
}

TEST_F(PlayerHandlerTest, RegistrationCompletesWhenTheBackendComesBack) {
    int port = 0;
    {
        // This peer exists only to obtain a port number. Once it is destroyed nothing listens
        // there, which gives the boot a refused connection.
        peers::BackendPeer gone;
        port = gone.Port();
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    Boot boot(m_engine, m_prefs, m_folder.Path(), url);
    for (int i = 0; i < 120; ++i) m_engine.Step();  // two seconds of checks against a closed port
    EXPECT_EQ(boot.handler.GetPlayer(), nullptr);
    peers::BackendPeer::Options options;
    // The boot's URL is already fixed, so the new peer has to listen on the same port.
    options.port = port;
    peers::BackendPeer back(options);
    ASSERT_TRUE(back.Running());
    // Nothing is initialised again: stepping the engine has to be enough for the pending
    // registration to go through.
    ASSERT_TRUE(StepUntil(m_engine, [&] { return boot.handler.GetPlayer() != nullptr; }));
    EXPECT_FALSE(boot.server.GetPlayerID().empty());
}

TEST_F(PlayerHandlerTest, AdvertisingIdentifierTable) {
    peers::BackendPeer peer;
    Boot boot(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
    const std::string zeroed = "00000000-0000-0000-0000-000000000000";
    // Before a player is held: logged, not sent.
    boot.handler.GotAdvertisingIdentifier(std::string("abc-1"), true, "");
    // The id was given in lower case and is hashed here in upper case, yet the hashes agree, so
    // case makes no difference.
    EXPECT_EQ(boot.hashes, std::vector<std::string>{PlayerHandler::HashAdvertisingId("ABC-1")});
    boot.handler.GotNotificationToken("token-early");
    ASSERT_TRUE(StepUntil(m_engine, [&] { return boot.handler.GetPlayer() != nullptr; }));
    // The early push token goes out once the player is there.
    ASSERT_TRUE(StepUntil(m_engine, [&] { return boot.handler.GetPlayer()->pushNotificationToken == "token-early"; }));

    // Taken only after the early push token has been answered; otherwise that request could be
    // counted among the ones below.
    size_t before = peer.ReceivedCount();
    boot.handler.GotAdvertisingIdentifier(zeroed, false, "");
    // An all-zero id is still reported through the hash callback, even though no update is sent
    // for it.
    EXPECT_EQ(boot.hashes.back(), PlayerHandler::HashAdvertisingId(zeroed));
    boot.handler.GotAdvertisingIdentifier(std::nullopt, false, "no id");
    // A missing id is not reported at all. The two hashes are those of "abc-1" and the zeroed id,
    // so the player's arrival did not report the first one again either.
    EXPECT_EQ(boot.hashes.size(), 2u);
    boot.handler.GotAdvertisingIdentifier(std::string("dead-beef"), true, "");
    std::string hash = PlayerHandler::HashAdvertisingId("DEAD-BEEF");
    // The player's own field changes only when the update's reply has come back, so this also
    // waits for the request to finish.
    ASSERT_TRUE(StepUntil(m_engine, [&] { return boot.handler.GetPlayer()->advertisingID == hash; }));
    EXPECT_EQ(peer.ReceivedCount(), before + 1);  // the zeroed one sent nothing
    // Giving the same id again must be recognised from the hash the player already holds, with no
    // second report.
    size_t hashes = boot.hashes.size();
    boot.handler.GotAdvertisingIdentifier(std::string("dead-beef"), true, "");  // the player's own hash
    EXPECT_EQ(boot.hashes.size(), hashes);
    // A fixed digest guards the exact form, 32 upper-case hex digits; the other checks compare the
    // function only with itself.
    EXPECT_EQ(PlayerHandler::HashAdvertisingId("abc"), "902FBDD2B1DF0C4F70B4A5D23525E932");
}

namespace {

// The consent manager as the handler sees it: what it was handed, in order.
struct ConsentManager : BRCore::IGDPRManager {
    bool HasGivenConsent() const override { return false; }
    bool HasAnsweredGDPR() const override { return false; }
    bool DoesGDPRApply() const override { return true; }
    // Turns each record into text so that the whole sequence can be compared at once: a record
    // with one accepted answer becomes "record 1.2=consented".
    void SetConsentRecord(std::shared_ptr<const BRCore::ConsentRecordBase> record) override {
        std::string shown = "null";
        // The cast gives null for a null pointer and for a record of another type, so both are
        // noted as "null".
        if (auto* r = dynamic_cast<const Requests::GDPRConsentRecord*>(record.get())) {
            shown = "record";
            if (r->consents)
                for (const auto& e : *r->consents) shown += " " + e->consentID + "=" + e->status;
        }
        handed.push_back(shown);
    }
    void OnApplicationPause(bool) override {}
    std::vector<std::string> handed;
};

}  // namespace

// A fetched player's consent record (or none) goes to the consent manager;
// a registration hands nothing over.
TEST_F(PlayerHandlerTest, TheFetchedPlayersConsentRecordGoesToTheConsentManager) {
    peers::BackendPeer peer;
    ConsentManager consent;
    // The umbrella is process-wide and is given a pointer to a local, hence the Reset at the end
    // of the test. It is set before the first boot so that anything handed over by the
    // registration would be noticed.
    BRCore::Umbrella::InitialiseGDPRUmbrella(&consent);
    {
        Boot first(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
        ASSERT_TRUE(StepUntil(m_engine, [&] { return first.handler.GetPlayer() != nullptr; }));
        EXPECT_EQ(consent.handed, std::vector<std::string>{});
    }
    {
        Boot second(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
        ASSERT_TRUE(StepUntil(m_engine, [&] { return second.handler.GetPlayer() != nullptr; }));
        // This player was fetched but has no record yet, which accounts for the "null" at the
        // start of the final list.
        EXPECT_EQ(second.handler.ConsentRecord(), nullptr);
        Requests::GDPRServer(second.server).UpdateGDPRAgreed("1.2", true, 1'700'000'000'000);
        // The boot must last until the peer has the answer; ending it sooner could let the third
        // boot fetch a player without a record.
        ASSERT_TRUE(StepUntil(m_engine, [&] { return peer.ConsentElements().size() == 1; }));
    }
    {
        Boot third(m_engine, m_prefs, m_folder.Path(), peer.BaseUrl());
        ASSERT_TRUE(StepUntil(m_engine, [&] { return third.handler.GetPlayer() != nullptr; }));
        ASSERT_NE(third.handler.ConsentRecord(), nullptr);
        // An update's reply hands the record over again.
        third.handler.GotNotificationToken("token-1");
        // Three by now: "null" from the second boot, the record from this boot's fetch, and the
        // same record from the reply to the token update.
        ASSERT_TRUE(StepUntil(m_engine, [&] { return consent.handed.size() == 3; }));
    }
    EXPECT_EQ(consent.handed, (std::vector<std::string>{"null", "record 1.2=consented", "record 1.2=consented"}));
    BRCore::Umbrella::Reset();
}
