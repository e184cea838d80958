/*
 * Pins down what goes over the wire to the backend and what the server stores in order to produce
 * it. The first tests need no network: escaping, reply decoding, the environment step-down, saved
 * identity and signing are checked on values alone. SignedExchangeTest then sends prepared
 * requests to a peer that knows the same player key and reports whether escaping and signature
 * held. The last test covers where the addresses come from.
 */
#include "backend_client/server/wire_protocol.h"

#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "backend_client/server/server.h"
#include "backend_client/support/pump.h"
#include "backend_client/transport/http_request.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"

using namespace BRServer;
using BRCore::JsonObject;
using BRCore::JsonValue;

namespace {

BackendSettings Addresses(const std::string& live, const std::string& test) { return {live, test, {}}; }

// Sends what the server prepared for `request` and waits for the answer.
int32_t Exchange(engine::Engine& engine, Server& server, Request& request, std::string* text = nullptr) {
    // Preparing may fill in the request itself, such as its time and signature, so callers can
    // compare those fields with what the peer received.
    Server::PreparedSend send = server.PrepareBackendSend(request);
    // The body is optional; a request whose payload travels in the query has none.
    auto http = send.body ? std::make_shared<HTTP::Request>(send.method, send.address, *send.body)
                          : std::make_shared<HTTP::Request>(send.method, send.address);
    // Stays at -1 if no answer comes, which matches none of the statuses the tests expect.
    int32_t status = -1;
    bool done = false;
    // The callback writes to locals by reference, so the engine is stepped until it has run before
    // they go out of scope.
    http->Send(engine, [&](HTTP::Request& r) {
        status = r.response->status;
        if (text) *text = r.response->Text;
        done = true;
    });
    EXPECT_TRUE(backend_test::StepUntil(engine, [&] { return done; }));
    return status;
}

}  // namespace

TEST(WireProtocolTest, QueryEscapingOfEveryByteClass) {
    struct Case {
        std::string in, query, path;
    };
    // The two forms differ in three ways: a space is + in a query but %20 in a path, brackets and
    // the star are escaped in a path alone, and a path segment made of just two dots is escaped. A
    // dot inside longer text stays as it is.
    const Case cases[] = {
        {"AZaz09", "AZaz09", "AZaz09"},
        {"()*-._~", "()*-._~", "%28%29%2a-._~"},
        {"a b", "a+b", "a%20b"},
        {"a+b&c=d/e?f#g%", "a%2bb%26c%3dd%2fe%3ff%23g%25", "a%2bb%26c%3dd%2fe%3ff%23g%25"},
        {"\"{}:,", "%22%7b%7d%3a%2c", "%22%7b%7d%3a%2c"},
        {"\xc3\xa9", "%c3%a9", "%c3%a9"},  // UTF-8 bytes, lower-case hex
        {"..", "..", "%2e%2e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WireProtocol::EscapeQueryComponent(c.in), c.query) << c.in;
        EXPECT_EQ(WireProtocol::EscapePathSegment(c.in), c.path) << c.in;
    }
    JsonObject payload;
    payload.Set("n", 12);
    // Too large for 32 bits, to show that the number is written in full and not cut or put in
    // exponent form.
    payload.Set("big", int64_t{1700000000000});
    payload.Set("nothing", nullptr);
    payload.Set("text", "x y");
    // Fields come out in the order they were set, and a null becomes the word null instead of
    // being dropped.
    EXPECT_EQ(WireProtocol::SerializePayload(payload), "n=12&big=1700000000000&nothing=null&text=x+y");
}

TEST(WireProtocolTest, ReplyEnvelopeForms) {
    struct Case {
        std::string body;
        DecodedReply::Form form;
        int32_t code;
        bool success;
    };
    // The value of "response" is itself JSON text, so a reply is decoded twice. It needs resources
    // to count as a reply, while a missing status code just gives -1. An error from the front
    // carries message and status at the top level, and a status that is not a number also gives
    // -1. A 202 decodes normally but is not a success.
    const Case cases[] = {
        {R"({"response": "{\"status\": {\"code\": 201, \"message\": \"made\"}, \"resources\": {\"hits\": {}}, \"time\": 1700000000123}"})",
         DecodedReply::Form::Reply, 201, true},
        {R"({"response": "{\"status\": {\"code\": 202}, \"resources\": {}}"})", DecodedReply::Form::Reply, 202, false},
        {R"({"response": "{\"status\": {}, \"resources\": {}}"})", DecodedReply::Form::Reply, -1, false},
        {R"({"response": "{\"status\": {\"code\": 200}}"})", DecodedReply::Form::None, -1, false},  // no resources
        {R"({"response": "not json"})", DecodedReply::Form::None, -1, false},
        {R"({"message": "Forbidden", "status": 403})", DecodedReply::Form::FrontError, 403, false},
        {R"({"message": "Odd", "status": "teapot"})", DecodedReply::Form::FrontError, -1, false},
        {R"({"message": "Odd", "status": {"x": 1}})", DecodedReply::Form::FrontError, -1, false},
        {"<html>Bad gateway</html>", DecodedReply::Form::None, -1, false},
        {"", DecodedReply::Form::None, -1, false},
    };
    for (const Case& c : cases) {
        DecodedReply r = WireProtocol::DecodeReplyBody(c.body);
        EXPECT_EQ(r.form, c.form) << c.body;
        EXPECT_EQ(r.code, c.code) << c.body;
        EXPECT_EQ(WireProtocol::CheckStatusCodeSuccess(r.code), c.success) << c.body;
    }
    // Reuses the first body to check the fields that the table leaves out.
    DecodedReply made = WireProtocol::DecodeReplyBody(cases[0].body);
    EXPECT_EQ(made.message, "made");
    EXPECT_EQ(made.time, 1700000000123);
    EXPECT_TRUE(made.resources.Contains("hits"));
    // Success is a fixed set of codes and not the whole 2xx range: 202, 204 and 206 are refused.
    for (int code : {200, 201, 203, 205}) EXPECT_TRUE(WireProtocol::CheckStatusCodeSuccess(code));
    for (int code : {0, 202, 204, 206, 301, 421}) EXPECT_FALSE(WireProtocol::CheckStatusCodeSuccess(code));
}

TEST(ServerEnvironmentTest, StepsDownLiveUatStagingAndStoresIt) {
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    Server server(engine, prefs, Addresses("https://live/", "https://test/"));
    server.InitialiseAuthentication();
    // An empty store starts at 3, the live environment, and the value is written straight away.
    EXPECT_EQ(prefs.GetInt(Server::KEY_ENVIRONMENT), 3);
    EXPECT_EQ(server.BaseURI(), "https://live/");
    struct Step {
        int stored;
        const char* base;
    };
    // Stored values go 3, 2, 1 and then stay at 1. Both lower environments use the test address.
    for (Step s : {Step{2, "https://test/"}, Step{1, "https://test/"}, Step{1, "https://test/"}}) {
        server.ProcessRedirect();
        EXPECT_EQ(prefs.GetInt(Server::KEY_ENVIRONMENT), s.stored);
        EXPECT_EQ(server.BaseURI(), s.base);
        EXPECT_FALSE(server.GetIsLiveEnvironment());
    }
    // The stored step-down holds at the next start; an unknown value is kept.
    for (auto [stored, base] : {std::pair{2, "https://test/"}, std::pair{7, "https://test/"}}) {
        // The value 7 matches no known environment. It gets the test address, like anything but 3
        // here, and is not overwritten in the store.
        engine::MemoryPreferenceStore again({{Server::KEY_ENVIRONMENT, engine::PreferenceValue{stored}}});
        Server next(engine, again, Addresses("https://live/", "https://test/"));
        next.InitialiseAuthentication();
        EXPECT_EQ(next.BaseURI(), base);
        EXPECT_EQ(again.GetInt(Server::KEY_ENVIRONMENT), stored);
    }
}

TEST(ServerAuthTest, NewInstallWritesTheStateOwnerOnlyAndOnce) {
    test_support::TempFolder folder;
    engine::Engine engine;
    // Kept outside the inner scope to compare with the id read back later. Closing that scope ends
    // the first server and store before the file is examined.
    std::string installId;
    {
        engine::FilePreferenceStore prefs(folder.Path());
        Server server(engine, prefs, BackendSettings::BuildDefaults());
        server.InitialiseAuthentication();
        EXPECT_TRUE(server.IsNewInstallation());
        installId = server.GetInstallID();
        // Base64 turns 3 bytes into 4 characters: 30 bytes give 40, and the remaining 2 give 4
        // more with padding.
        EXPECT_EQ(installId.size(), 44u);  // Base64 of 32 bytes
        EXPECT_EQ(server.GetPlatformID(), "android");
        EXPECT_FALSE(server.HasPlayer());
        server.SaveNewPlayerCreatedAuthDetails("p-1", "signing-key");
    }
    struct stat st {};
    ASSERT_EQ(::stat((folder.Path() / engine::FilePreferenceStore::FILE_NAME).c_str(), &st), 0);
    // Owner read and write, nothing for group and others, because the file holds the signing key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    engine::FilePreferenceStore prefs(folder.Path());
    EXPECT_EQ(prefs.GetString(AuthDetails::KEY_CREATION_KEY), "signing-key");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs.GetInt(AuthDetails::KEY_FREEZE_REQUESTS, -1), 0);
    // A value that was never set is left out of the store instead of being saved as empty.
    EXPECT_FALSE(prefs.HasKey(AuthDetails::KEY_RESOURCE_VARIANT));
    Server again(engine, prefs, BackendSettings::BuildDefaults());
    again.InitialiseAuthentication();
    EXPECT_FALSE(again.IsNewInstallation());
    EXPECT_EQ(again.GetInstallID(), installId);
    EXPECT_EQ(again.GetPlayerID(), "p-1");
}

TEST(ServerAuthTest, AddressEscapesObjectIdsAndThePlayerId) {
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    Server server(engine, prefs, Addresses("https://live/", "https://test/"));
    server.InitialiseAuthentication();
    // Empty parts add no slash, so the address ends at the last part given.
    EXPECT_EQ(server.CreateAuthURLPrefix("users", "", ""), "https://live/users");
    EXPECT_EQ(server.CreateAuthURLPrefix("gdpr", "consent", ""), "https://live/gdpr/consent");
    // Each argument becomes exactly one path segment. The slash and question mark inside the
    // object id are escaped, so they cannot start another segment or a query.
    EXPECT_EQ(server.CreateAuthURLPrefix("users", "../admin?x=1", "a b"), "https://live/users/..%2fadmin%3fx%3d1/a%20b");

    // Unescaped, this id would end at the ampersand and add a second query parameter named admin.
    server.GetAuthDetails().authPlayerId = "id&admin=1";
    Request put;
    put.method = "PUT";
    put.endpoint = "users";
    put.uriObject = "id&admin=1";
    Server::PreparedSend send = server.PrepareBackendSend(put);
    EXPECT_EQ(send.address, "https://live/users/id%26admin%3d1?auth_player_id=id%26admin%3d1");
}

TEST(ServerAuthTest, SignatureIsKeptForRetriesAndFreezeFollowsEachReply) {
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    Server server(engine, prefs, Addresses("https://live/", "https://test/"));
    server.InitialiseAuthentication();
    // The trailing underscore is needed because unsigned is a keyword.
    Request unsigned_;
    unsigned_.endpoint = "users";
    unsigned_.method = "POST";
    // With no player there is neither an id to send nor a key to sign with, so both fields are
    // absent rather than empty.
    JsonObject bare = server.CreateAuthPayload(unsigned_, server.BackendAddress(unsigned_));
    EXPECT_FALSE(bare.Contains("request_data_hash"));
    EXPECT_FALSE(bare.Contains("auth_player_id"));
    EXPECT_EQ(server.PrepareBackendSend(unsigned_).address, "https://live/users");

    server.SaveNewPlayerCreatedAuthDetails("p-1", "key");
    Request request;
    request.endpoint = "games-settings";
    // The first call works out the signature and keeps it on the request, where later calls find
    // it.
    JsonObject first = server.CreateAuthPayload(request, server.BackendAddress(request));
    ASSERT_TRUE(first.Contains("request_data_hash"));
    // Steps down to the test address, so the uri inside request_data changes between the two
    // payloads while the stored signature does not.
    server.ProcessRedirect();
    JsonObject retry = server.CreateAuthPayload(request, server.BackendAddress(request));
    EXPECT_EQ(*retry.Find("request_data_hash"), *first.Find("request_data_hash"));
    EXPECT_NE(*retry.Find("request_data"), *first.Find("request_data"));  // the address changed

    // The value is 0 on purpose: the presence of freeze_requests is what freezes, whatever it
    // holds.
    JsonObject freeze = *JSON::JsonDecode(std::string_view(R"({"extra_data": {"freeze_requests": 0}})")).GetObject();
    EXPECT_TRUE(server.ShouldFreezeRequests(freeze));
    EXPECT_TRUE(server.GetRequestsFrozen());
    // The call also stores its answer, so a reply without the field lifts an earlier freeze.
    EXPECT_FALSE(server.ShouldFreezeRequests(JsonObject{}));
    EXPECT_FALSE(server.GetRequestsFrozen());

    server.ApplyServerTime(engine::Clock::NowMs() + 5000);
    // The offset is server time minus local time, so a server 5 seconds ahead gives about 5000.
    // The margin covers the time that passes between the clock readings.
    EXPECT_NEAR(static_cast<double>(server.GetUTCOffset()), 5000.0, 1000.0);
}

class SignedExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_peer.Running());
        // The space, the slash and the non-ASCII letter make each exchange depend on correct
        // escaping. The key is a recognisable text, so the tests can search the log for it.
        m_peer.AddPlayer("player 7/é", "the-signing-key-4f1e");
        // Both environments point at the peer, so the address is the same whichever one is active.
        m_server = std::make_unique<Server>(m_engine, m_prefs, Addresses(m_peer.BaseUrl(), m_peer.BaseUrl()));
        m_server->InitialiseAuthentication();
        m_server->SaveNewPlayerCreatedAuthDetails("player 7/é", "the-signing-key-4f1e");
    }
    peers::BackendPeer m_peer;
    engine::Engine m_engine;
    engine::MemoryPreferenceStore m_prefs;
    std::unique_ptr<Server> m_server;
};

TEST_F(SignedExchangeTest, GetCarriesTheEscapedPayloadInTheQuery) {
    engine::LogCapture log;
    Request get;
    get.endpoint = "games-settings";
    get.requestData.args.Set("locale", "en GB");
    get.utcOffset = -42;
    std::string text;
    // The request is passed by reference, and the time filled in during sending is compared with
    // the received one further down.
    EXPECT_EQ(Exchange(m_engine, *m_server, get, &text), 200);
    std::vector<peers::ReceivedRequest> got = m_peer.Received();
    ASSERT_EQ(got.size(), 1u);
    const peers::ReceivedRequest& r = got[0];
    EXPECT_EQ(r.path, "games-settings");
    EXPECT_TRUE(r.queryEscapedExactly) << r.rawQuery;
    EXPECT_TRUE(r.signatureValid);
    std::vector<std::string> names;
    for (const auto& [k, v] : r.query) names.push_back(k);
    // Sorted because the order is not under test. Comparing the full list also catches a parameter
    // that should not be there.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"auth_player_id", "auth_resource_variant", "game_edition_id",
                                               "game_edition_version", "game_id", "install_id", "request_data",
                                               "request_data_hash", "utc_offset"}));
    EXPECT_EQ(r.Query("auth_player_id"), "player 7/é");
    EXPECT_EQ(r.Query("utc_offset"), "-42");
    EXPECT_EQ(r.Query("game_id"), "welldriver");
    // request_data is JSON text carried as one query value, so it has to be decoded again to reach
    // uri, args and time.
    JsonValue data = JSON::JsonDecode(std::string_view(*r.Query("request_data")));
    EXPECT_EQ(*data.Find("uri"), JsonValue(m_peer.BaseUrl() + "games-settings"));
    EXPECT_EQ(*data.Find("args")->Find("locale"), JsonValue("en GB"));
    EXPECT_EQ(data.Find("time")->AsLong(), get.requestData.time);

    DecodedReply reply = WireProtocol::DecodeReplyBody(text);
    EXPECT_EQ(reply.form, DecodedReply::Form::Reply);
    EXPECT_EQ(reply.code, 200);
    EXPECT_TRUE(reply.time.has_value());
    // The signing key must not turn up in any log line written during the exchange.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("the-signing-key-4f1e"), std::string::npos);
}

TEST_F(SignedExchangeTest, PutCarriesThePlayerIdInTheQueryAndThePayloadAsBody) {
    engine::LogCapture log;
    Request put;
    put.method = "PUT";
    put.endpoint = "gdpr";
    put.uriObject = "consent";
    BRCore::JsonArray consents;
    consents.push_back(JsonValue(*JSON::JsonDecode(std::string_view(R"({"consent_id": "v2", "status": "consented"})")).GetObject()));
    put.requestData.args.Set("consents", JsonValue(std::move(consents)));
    EXPECT_EQ(Exchange(m_engine, *m_server, put), 200);
    // A signature the peer cannot verify is refused.
    Request forged;
    forged.method = "PUT";
    forged.endpoint = "gdpr";
    forged.uriObject = "consent";
    // A hash already on the request is kept, as for a retry, so this wrong value reaches the peer
    // unchanged and is answered with 401.
    forged.requestHash = "AAAA";
    EXPECT_EQ(Exchange(m_engine, *m_server, forged), 401);

    std::vector<peers::ReceivedRequest> got = m_peer.Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path, "gdpr/consent");
    // The space becomes +, the slash %2f, and the accented letter its two UTF-8 bytes c3 and a9.
    EXPECT_EQ(got[0].rawQuery, "auth_player_id=player+7%2f%c3%a9");
    EXPECT_EQ(got[0].contentType, "application/json");
    EXPECT_TRUE(got[0].signatureValid);
    JsonValue body = JSON::JsonDecode(std::string_view(got[0].body));
    // Even in a JSON body, request_data stays a string of JSON and is not nested as an object.
    EXPECT_TRUE(body.Find("request_data")->IsString());
    EXPECT_EQ(*body.Find("auth_player_id"), JsonValue("player 7/é"));
    // One element comes from the accepted request; the refused one added nothing.
    EXPECT_EQ(m_peer.ConsentElements().size(), 1u);
    EXPECT_FALSE(got[1].signatureValid);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("the-signing-key-4f1e"), std::string::npos);
}

TEST(BackendSettingsTest, CommandLineOverEnvironmentOverBuild) {
    BackendSettings built = BackendSettings::BuildDefaults();
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(built.liveBaseUrl.rfind("https://", 0), 0u);
    EXPECT_NE(built.liveBaseUrl.find(":743/"), std::string::npos);
    ::setenv("WELLDRIVER_BACKEND_URL", "http://127.0.0.1:9", 1);
    ::setenv("WELLDRIVER_BACKEND_TEST_URL", "http://127.0.0.1:8/", 1);
    // Read while both variables are set. They are removed straight after because they belong to
    // the whole process.
    BackendSettings s = BackendSettings::FromEnvironment();
    ::unsetenv("WELLDRIVER_BACKEND_URL");
    ::unsetenv("WELLDRIVER_BACKEND_TEST_URL");
    // The variable had no final slash and one was added. Endpoint names are appended directly to
    // this address, so it has to end in one.
    EXPECT_EQ(s.liveBaseUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(s.testBaseUrl, "http://127.0.0.1:8/");
    std::string error;
    // Options it does not know, such as --seed and its value, are passed over without an error.
    // The live address is replaced, while the test address keeps its value from the environment.
    EXPECT_TRUE(s.ApplyCommandLine({"--seed", "3", "--backend-live-url", "http://l", "--backend-ca-file", "/c.pem"}, &error));
    EXPECT_EQ(s.liveBaseUrl, "http://l/");
    EXPECT_EQ(s.testBaseUrl, "http://127.0.0.1:8/");
    EXPECT_EQ(s.caFile, "/c.pem");
    // An option in last place has no value to take, so the call fails and names the option in the
    // error.
    EXPECT_FALSE(s.ApplyCommandLine({"--backend-url"}, &error));
    EXPECT_EQ(error, "--backend-url needs a value");
}
