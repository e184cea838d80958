// Batch delivery against the loopback peer: batches of back-to-back
// objects, the flush threshold, test environments, the player id, refusals
// and failures, and the outbox that carries events over a restart or crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/log.h"
#include "player_services/analytics/analytics_fixture.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/analytics/debug_provider.h"
#include "player_services/analytics/firehose_provider.h"
#include "player_services/analytics/generic_event.h"
#include "tests/peers/ingestion_parser.h"

using namespace BRAnalytics;
using peers::PeerReply;

namespace {

// Runs one provider at a time against the loopback peer. The outbox file sits in the test's own
// folder, so making a second provider over it stands for a restart of the game.
class FirehoseTest : public analytics_test::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        m_outboxFile = m_folder.Path() / AnalyticsOutbox::FILE_NAME;
    }
    void TearDown() override {
        // The provider holds plain pointers to the server and the store, so it must go before the
        // base class resets the server.
        m_provider.reset();
        AnalyticsFixture::TearDown();
    }
    FirehoseProvider& Make(std::filesystem::path outbox = {}) {
        // Destroys the old provider before the new one is built, so that two do not work on one
        // outbox file. References from an earlier Make are dangling from here on.
        m_provider.reset();
        FirehoseProvider::Context c;
        c.engine = &m_engine;
        // Null unless StartBackend ran first, so a test that expects delivery has to call it
        // before Make.
        c.server = m_server.get();
        c.store = &m_store;
        c.settings = [this] { return m_settings; };
        c.outboxFile = outbox.empty() ? m_outboxFile : outbox;
        m_provider = std::make_unique<FirehoseProvider>(std::move(c));
        return *m_provider;
    }
    // Logs a generic event whose value arrives at the peer as "generic_int_0".
    void Log(const std::string& name, int value = 0) {
        GenericEvent e(name);
        e.SetIntParam(0, value);
        m_provider->LogEvent(e);
    }
    std::vector<std::string> IngestedNames() const {
        std::vector<std::string> names;
        for (const auto& e : m_peer.IngestedEvents()) names.push_back(e.value("event_info_type", "?"));
        return names;
    }
    // Returns copies of the requests sent to the ingestion path, leaving out whatever else the
    // client asked of the peer.
    std::vector<peers::ReceivedRequest> Batches() const {
        std::vector<peers::ReceivedRequest> out;
        for (auto& r : m_peer.Received())
            if (r.path == "brelvo-uat-events") out.push_back(r);
        return out;
    }
    // Steps the engine until no request is pending. Closed items may still sit in the queue, so an
    // empty queue is not the only sign of being done.
    bool Settled() {
        return Run([&] { return m_server->GetRequestQueue().empty() || [&] {
            for (auto& [k, item] : m_server->GetRequestQueue())
                if (!item->IsClosed()) return false;
            return true;
        }(); });
    }

    std::optional<FirehoseConfig> m_settings;
    std::filesystem::path m_outboxFile;
    std::unique_ptr<FirehoseProvider> m_provider;
};

}  // namespace

TEST_F(FirehoseTest, TheThirdEventPostsOneBatchOfThreeObjectsBackToBack) {
    StartBackend();
    m_settings = FirehoseConfig{true, 3, IngestionUrl(), false};
    FirehoseProvider& p = Make();
    Log("one", 1);
    Log("two", 2);
    EXPECT_EQ(p.EventCache().size(), 2u);
    // The engine has not been stepped yet, so an empty queue means that nothing was even
    // scheduled, not that it was already sent.
    EXPECT_TRUE(m_server->GetRequestQueue().empty());
    Log("three", 3);
    // The third event reaches the threshold of 3, and the cache is emptied inside that LogEvent
    // call, without waiting for a frame.
    EXPECT_TRUE(p.EventCache().empty());
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 3; }));

    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].method, "POST");
    EXPECT_EQ(batches[0].contentType, "application/json");
    EXPECT_EQ(batches[0].body.front(), '{');
    EXPECT_NE(batches[0].body.find("}{"), std::string::npos);  // no separator, no array
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"one", "two", "three"}));
    auto events = m_peer.IngestedEvents();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i]["generic_int_0"], i + 1);
        EXPECT_EQ(events[i]["game_player_id"], "p1");
    }
    // The peer has the events before the client has handled the reply, and the batch leaves the
    // outbox only on that reply. Without this wait the next check could run too early.
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(p.Outbox().Batches().empty());
}

// Two providers in turn send the same event in the same millisecond: two
// identical batches, which still arrive as two.
TEST_F(FirehoseTest, ThresholdsOfZeroOneAndNoSettingsFlushEveryEvent) {
    StartBackend();
    for (std::optional<FirehoseConfig> s : {std::optional<FirehoseConfig>{FirehoseConfig{true, 0, IngestionUrl(), false}},
                                            std::optional<FirehoseConfig>{FirehoseConfig{true, 1, IngestionUrl(), false}}}) {
        // Thresholds 0 and 1 behave alike: the first event is already enough. The clock is pinned
        // and the engine is not stepped between the rounds, which makes the two batches identical.
        m_settings = s;
        FirehoseProvider& p = Make();
        Log("e");
        EXPECT_TRUE(p.EventCache().empty());
    }
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 2; }));
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"e", "e"}));

    // Without a settings record every event flushes too (with no backend client here, nothing is sent).
    m_settings.reset();
    // This context has no engine, server, store or outbox path, so the provider must also cope
    // with all of these left at their defaults.
    FirehoseProvider::Context c;
    c.settings = [this] { return m_settings; };
    FirehoseProvider p(std::move(c));
    GenericEvent e("e");
    p.LogEvent(e);
    EXPECT_TRUE(p.EventCache().empty());
}

TEST_F(FirehoseTest, TheEndpointFallsBackToTheBuiltInTestAddress) {
    // A missing settings record and an empty endpoint both lead to the built-in address. A filled
    // one is used as it stands.
    for (auto [settings, expected] :
         {std::pair{std::optional<FirehoseConfig>{}, std::string(FirehoseProvider::QA_API_END_POINT)},
          std::pair{std::optional<FirehoseConfig>{FirehoseConfig{true, 1, "", false}},
                    std::string(FirehoseProvider::QA_API_END_POINT)},
          std::pair{std::optional<FirehoseConfig>{FirehoseConfig{true, 1, "https://x.test/in", false}},
                    std::string("https://x.test/in")}}) {
        m_settings = settings;
        EXPECT_EQ(Make().GetAPIEndPoint(), expected);
    }
    std::string qa = FirehoseProvider::QA_API_END_POINT;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(qa.rfind("https://", 0), 0u);
    EXPECT_TRUE(qa.ends_with("/brelvo-uat-events"));
}

TEST_F(FirehoseTest, OnATestEnvironmentAFlushSendsNothingAndEmptiesTheCache) {
    // Set before StartBackend, which builds the server over these preferences.
    m_prefs.SetInt(BRServer::Server::KEY_ENVIRONMENT, static_cast<int>(BRServer::Server::ServerEnviromentID::UAT));
    StartBackend();
    ASSERT_FALSE(m_server->GetIsLiveEnvironment());
    m_settings = FirehoseConfig{true, 2, IngestionUrl(), false};
    FirehoseProvider& p = Make();
    Log("a");
    // Reaches the threshold of 2. The flush still takes place, but its events are dropped: they
    // are neither queued nor kept in the outbox for later.
    Log("b");
    EXPECT_TRUE(p.EventCache().empty());
    EXPECT_TRUE(m_server->GetRequestQueue().empty());
    EXPECT_TRUE(p.Outbox().Batches().empty());
    // Something that must not happen cannot be waited for, so 90 frames give a stray request time
    // to show up.
    for (int i = 0; i < 90; ++i) m_engine.Step();
    EXPECT_TRUE(Batches().empty());
}

TEST_F(FirehoseTest, TablesWithoutAPlayerIdGetTheCurrentOne) {
    // The four tables have no id, an empty one, a proper one and a number. Only the non-empty
    // string survives; the other three get the current id.
    std::vector<EventTable> tables(4);
    tables[1].Set("game_player_id", "");
    tables[2].Set("game_player_id", "p-other");
    tables[3].Set("game_player_id", 7);
    std::string body = FirehoseProvider::BuildBatchBody(tables, "p-now");
    peers::IngestionParser parser;
    parser.Feed(body.data(), body.size());
    ASSERT_TRUE(parser.Finish());
    std::vector<std::string> ids;
    for (const auto& e : parser.Events()) ids.push_back(e["game_player_id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"p-now", "p-now", "p-other", "p-now"}));
}

TEST_F(FirehoseTest, StoredPagesGoOutWithTheNextBatchAndAreCleared) {
    StartBackend();
    m_settings = FirehoseConfig{true, 1, IngestionUrl(), false};
    FirehoseProvider& p = Make();
    GenericEvent stored("stored");
    p.LocalStorage().SaveEvents({stored.GetDataHastable()});
    // Adds an unreadable second page by hand and raises the count to 2. Initialise then makes the
    // storage take in the pages again.
    m_store.SetString("item_json", "not json", "1");
    m_store.SetInt("item_count", 2);
    p.LocalStorage().Initialise();
    Log("live");
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 2; }));
    // The live event goes first and the stored one after it. The unreadable page adds no event and
    // does not hold back the good one.
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"live", "stored"}));
    // The count drops to 0, so the bad page is cleared along with the good one and is not tried
    // again.
    EXPECT_EQ(m_store.GetInt("item_count"), 0);
}

TEST_F(FirehoseTest, ABatchRefusedWithAClientErrorIsNotSentAgain) {
    StartBackend();
    m_settings = FirehoseConfig{true, 1, IngestionUrl(), false};
    PeerReply refused;
    refused.kind = PeerReply::Kind::Status;
    refused.status = 400;
    refused.endpoint = "brelvo-uat-events";
    // One queued reply serves one request to this endpoint. The batch for "next" is therefore
    // accepted as usual.
    m_peer.QueueReply(refused);
    engine::LogCapture captured;
    FirehoseProvider& p = Make();
    Log("refused");
    // Waits for both conditions because the peer records the request before the client has seen
    // the 400 and dropped the batch.
    ASSERT_TRUE(Run([&] { return Batches().size() == 1 && p.Outbox().Batches().empty(); }));
    EXPECT_TRUE(captured.Contains(engine::LogLevel::Error, "EventErrorCallback"));

    // Neither the next flush nor a restart sends it again.
    Log("next");
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 1; }));
    // A new provider over the same outbox file would send whatever the old one left there.
    Make();
    for (int i = 0; i < 90; ++i) m_engine.Step();
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"next"}));
    // One post for "refused" and one for "next". The refused batch counts as received, although
    // its event was not ingested.
    EXPECT_EQ(Batches().size(), 2u);
}

TEST_F(FirehoseTest, ABatchThatFailedOtherwiseIsSentAgainAfterARestart) {
    StartBackend();
    m_settings = FirehoseConfig{true, 1, IngestionUrl(), false};
    PeerReply down;
    down.kind = PeerReply::Kind::Status;
    down.status = 503;
    down.endpoint = "brelvo-uat-events";
    m_peer.QueueReply(down);
    FirehoseProvider& p = Make();
    Log("kept");
    // Unlike after a 400, the batch stays in the outbox after a 503, with the failed attempt
    // counted.
    ASSERT_TRUE(Run([&] { return Batches().size() == 1 && !p.Outbox().Batches().empty() &&
                                 p.Outbox().Batches()[0].attempts == 1; }));
    // The failed request must be closed before the restart, so that the delivery seen next comes
    // from the new provider.
    ASSERT_TRUE(Settled());

    Make();  // the next run over the same data folder
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 1; }));
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"kept"}));
    // Asks m_provider, since `p` refers to the provider that the second Make destroyed.
    ASSERT_TRUE(Run([&] { return m_provider->Outbox().Batches().empty(); }));
}

TEST_F(FirehoseTest, CachedEventsSurviveACrash) {
    StartBackend();
    m_settings = FirehoseConfig{true, 5, IngestionUrl(), false};
    Make();
    Log("before-crash-1");
    Log("before-crash-2");
    m_engine.Step();  // the frame ends: the outbox is written
    // What a crash leaves behind: the file as it is now, no orderly shutdown.
    std::filesystem::path crashed = m_folder.Path() / "crashed.json";
    // Copied before the old provider is destroyed, because an orderly shutdown could still write
    // to the original file. The third event is logged after the copy and so is not in it.
    std::filesystem::copy_file(m_outboxFile, crashed);
    Log("lost-with-the-frame");

    FirehoseProvider& p = Make(crashed);
    // Two events are below the threshold of 5, so they come back as cached events and not as a
    // finished batch.
    ASSERT_EQ(p.EventCache().size(), 2u);
    Log("after-restart");
    // Three events still do not reach 5, so the flush has to be asked for. The restored events
    // keep their place ahead of the new one.
    p.FlushSession();
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 3; }));
    EXPECT_EQ(IngestedNames(), (std::vector<std::string>{"before-crash-1", "before-crash-2", "after-restart"}));
}

TEST_F(FirehoseTest, SuspensionHoldsTheThresholdAndWritesTheCacheAtOnce) {
    StartBackend();
    m_settings = FirehoseConfig{true, 1, IngestionUrl(), false};
    FirehoseProvider& p = Make();
    p.AppSuspendHasBegun(true);
    Log("while-suspended");
    Log("while-suspended");
    // With a threshold of 1 both events would have been sent at once. While suspended they stay in
    // the cache.
    EXPECT_EQ(p.EventCache().size(), 2u);
    p.AppSuspendHasBegun(true);  // what the pause path does before a kill
    // A second reader on the same file shows that the cache is on disk already, with no engine
    // step in between.
    AnalyticsOutbox reread(m_outboxFile);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.CachedEvents().size(), 2u);
    // An explicit flush works although the suspension was not lifted, and it sends both events as
    // one batch.
    p.FlushSession();
    ASSERT_TRUE(Run([&] { return m_peer.IngestedEvents().size() == 2; }));
    EXPECT_EQ(Batches().size(), 1u);
}

TEST_F(FirehoseTest, AnUnreadableOutboxIsSetAsideAndNotLost) {
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load reads it.
        std::ofstream(m_outboxFile) << "{ not an outbox";
    }
    AnalyticsOutbox box(m_outboxFile);
    EXPECT_FALSE(box.Load());
    EXPECT_TRUE(box.Batches().empty());
    std::filesystem::path aside = m_outboxFile;
    // Appends to the file name itself; the / operator would have added a path component. The file
    // is moved with its content unchanged, which frees the original name for a new outbox.
    aside += AnalyticsOutbox::UNREADABLE_SUFFIX;
    EXPECT_EQ(test_support::ReadFile(aside), "{ not an outbox");
    EXPECT_FALSE(std::filesystem::exists(m_outboxFile));
}

TEST(IngestionParser, ReadsObjectsAcrossAnyChunkSplit) {
    // The first object has braces and an escaped quote inside a string, plus nested objects, so
    // counting braces alone would split it wrongly. A space before the third object is allowed
    // too.
    const std::string body = R"({"a":"}{\"","n":[1,{"b":2}]}{"c":3} {"d":"x"})";
    // A chunk size of k puts a boundary at offset k, so each position in the text is split at
    // least once. The last size feeds the text whole.
    for (size_t chunk = 1; chunk <= body.size(); ++chunk) {
        peers::IngestionParser parser;
        for (size_t i = 0; i < body.size(); i += chunk) parser.Feed(body.data() + i, std::min(chunk, body.size() - i));
        ASSERT_TRUE(parser.Finish()) << chunk;
        ASSERT_EQ(parser.Events().size(), 3u) << chunk;
        EXPECT_EQ(parser.Events()[0]["a"], "}{\"");
    }
    // In turn: an array, a comma between objects, an object cut short and a broken literal. Finish
    // has to report each of them.
    for (const std::string bad : {R"([{"a":1}])", R"({"a":1},{"b":2})", R"({"a":1)", R"({"a":tru})"}) {
        peers::IngestionParser parser;
        parser.Feed(bad.data(), bad.size());
        EXPECT_FALSE(parser.Finish()) << bad;
    }
}
