/*
 * Drives a server's request queue end to end against a test peer and checks which callbacks run,
 * in what order, and how many requests reach the peer. The fixture registers one player on both
 * sides with the same key. Its Queue helper turns callbacks into tagged log lines, and Run or
 * Advance steps the engine so that queued work can move. Peer replies set up beforehand choose the
 * path under test: success, freeze, pause, resend or error. The peer's count grows over a whole
 * test, so loops compare it with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include "backend_client/events/server_events.h"
#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/player.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/server/server_cache.h"
#include "backend_client/support/pump.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"

using namespace BRServer;
using backend_test::StepUntil;
using peers::PeerReply;

namespace {

// Counts how often the server asks for the upgrade pop-up and hands back no template. The counter
// is mutable because the overridden method is const.
class Delegate : public Server::IDelegate {
public:
    std::shared_ptr<const engine::Template> GetForceUpgradePopUp() const override {
        ++m_shown;
        return nullptr;
    }
    mutable int m_shown = 0;
};

// Gives the object type "game" a class to be built from; SetUp registers it through the callback
// passed to Initialise.
class TestSettings : public Requests::ServerObjectDocument {};

// The using declaration lets a test call RetryQueueItem directly and so use up the retries without
// any transfer.
class TestServer : public Server {
public:
    using Server::Server;
    using Server::RetryQueueItem;
};

// Sets kind, status and message alone. Other reply fields keep their defaults, which is why the
// freeze test fills in its reply by hand.
PeerReply Reply(PeerReply::Kind kind, int status = 200, std::string message = {}) {
    PeerReply r;
    r.kind = kind;
    r.status = status;
    r.message = std::move(message);
    return r;
}

// Record of one or more requests' callbacks. The callbacks hold it by reference, so it has to
// outlive any request that may still answer. The log keeps the order, while view and error hold
// the latest value.
struct Calls {
    std::vector<std::string> log;
    std::shared_ptr<ResponseObjectHandler> view;
    BRCore::JsonObject error;
};

class RequestQueueTest : public ::testing::Test {
protected:
    // The player id and key must match on both sides. Without a saved player, a request that is
    // not forced would wait in the queue and the tests would get no answer.
    void SetUp() override {
        ASSERT_TRUE(m_peer.Running());
        m_peer.AddPlayer("p1", "key-1");
        m_server = std::make_unique<TestServer>(m_engine, m_prefs, BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
        m_server->Initialise(&m_delegate, m_folder.Path(),
                             [] { Requests::ServerObjectFactory::RegisterType<TestSettings>("game"); });
        m_server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
    }
    // Listeners are registered on the class rather than on a server, so they would otherwise carry
    // over into the next test.
    void TearDown() override { ServerEvents::RemoveAllListenersForTesting(); }

    // Two calls give identical requests, which the queue treats as the same key. Tests that need a
    // distinct one add an argument.
    Request Settings() {
        Request r;
        r.endpoint = "games-settings";
        return r;
    }
    // Tags the log lines so that several requests can share one Calls. Without a cacheTimeout it
    // is 0, so a cached copy does not count as fresh and the request is still sent.
    std::string Queue(Request r, Calls& calls, const std::string& tag, int64_t cacheTimeout = 0) {
        return m_server->QueueRequest(
            std::move(r), "",
            [&calls, tag](const BRCore::JsonObject& e) {
                calls.log.push_back(tag + " error");
                calls.error = e;
            },
            [&calls, tag](std::shared_ptr<ResponseObjectHandler> v) {
                calls.log.push_back(tag + " finished");
                calls.view = v;
            },
            [&calls, tag](std::shared_ptr<ResponseObjectHandler>) { calls.log.push_back(tag + " cache"); },
            cacheTimeout, -1);
    }
    bool Run(const std::function<bool()>& done) { return StepUntil(m_engine, done); }
    // Steps `seconds` of simulated real time.
    void Advance(float seconds) {
        // One step counts as a sixtieth of a second, so 29 seconds are 1740 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) m_engine.Step();
    }

    // Members are destroyed in reverse order, so the server goes before the delegate, folder,
    // preferences, engine and peer it was given.
    peers::BackendPeer m_peer;
    engine::Engine m_engine;
    engine::MemoryPreferenceStore m_prefs;
    test_support::TempFolder m_folder;
    Delegate m_delegate;
    std::unique_ptr<TestServer> m_server;
};

}  // namespace

TEST_F(RequestQueueTest, IdenticalRequestsShareOneTransferAndAnswerInOrder) {
    Calls calls;
    std::string a = Queue(Settings(), calls, "a");
    // No engine step has run yet, so the first request is still waiting and this one joins its
    // entry instead of adding a second.
    std::string b = Queue(Settings(), calls, "b");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.empty());
    ASSERT_TRUE(Run([&] { return calls.log.size() == 2; }));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"a finished", "b finished"}));
    EXPECT_EQ(m_peer.ReceivedCount(), 1u);
    ASSERT_TRUE(calls.view);
    EXPECT_TRUE(calls.view->GetHit("settings"));

    // Queued again after it finished: a new entry, a new transfer.
    Calls again;
    Queue(Settings(), again, "c");
    // Two lines are expected from one request: the cached copy is handed over first through the
    // cache callback, then the new reply through the finished callback.
    ASSERT_TRUE(Run([&] { return again.log.size() == 2; }));
    EXPECT_EQ(again.log, (std::vector<std::string>{"c cache", "c finished"}));
    EXPECT_EQ(m_peer.ReceivedCount(), 2u);
}

TEST_F(RequestQueueTest, FreshnessBoundaryOfACacheAnswer) {
    // Holds the clock still, so the age worked out below stays exact to the millisecond while
    // requests are queued.
    engine::Clock::SetForTesting(engine::Clock::NowMs());
    Calls first;
    Queue(Settings(), first, "first");
    ASSERT_TRUE(Run([&] { return !first.log.empty(); }));
    int64_t created = first.view->GetCreationTime();
    engine::Clock::AdvanceForTesting(1000);
    // Creation time is on the server's clock, so the age has to be taken with the server-adjusted
    // time and not the local one.
    int64_t age = m_server->GetServerAdjustedEpochTimeMills() - created;

    Calls fresh;
    // A copy is fresh while its age is below the timeout. With an age of 1000, a timeout of 1001
    // answers inside QueueRequest, before any step.
    Queue(Settings(), fresh, "fresh", age + 1);
    EXPECT_EQ(fresh.log, (std::vector<std::string>{"fresh finished"}));  // at once, not sent
    Calls stale;
    // An age equal to the timeout is already stale: the copy goes to the cache callback and the
    // request is sent as well.
    Queue(Settings(), stale, "stale", age);
    EXPECT_EQ(stale.log, (std::vector<std::string>{"stale cache"}));
    ASSERT_TRUE(Run([&] { return stale.log.size() == 2; }));
    EXPECT_EQ(m_peer.ReceivedCount(), 2u);
    // The test clock is shared by the whole process, so later tests would run on the held time.
    engine::Clock::ResetToSystem();
}

TEST_F(RequestQueueTest, NothingIsSentBeforeThePlayerExistsExceptForcedRequests) {
    // An empty store and a separate server are needed here, because the fixture's server already
    // has a player.
    engine::MemoryPreferenceStore fresh;
    test_support::TempFolder folder;
    Server server(m_engine, fresh, BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
    server.Initialise(nullptr, folder.Path());
    Calls calls;
    Request gated = Settings();
    // The request is accepted and gets a key although it cannot go out yet. Null callbacks are
    // allowed.
    std::string key = server.QueueRequest(gated, "", nullptr, [&](auto) { calls.log.push_back("gated"); }, nullptr, 0, -1);
    EXPECT_FALSE(key.empty());
    Request registration;
    registration.method = "POST";
    registration.endpoint = "users";
    // Registration is what creates the player, so it has to pass the gate that holds back other
    // requests.
    registration.forceDoRequest = true;
    server.QueueRequest(registration, "", nullptr, [&](auto v) { calls.log.push_back("registered"); calls.view = v; },
                        nullptr, 0, -1);
    ASSERT_TRUE(Run([&] { return !calls.log.empty(); }));
    // Another second of steps would let the gated request show up if it were going to be sent.
    // Registering alone does not open the gate, as nothing here saves the new player's details to
    // the server.
    Advance(1.0f);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"registered"}));
    ASSERT_EQ(m_peer.ReceivedCount(), 1u);
    EXPECT_EQ(m_peer.Received()[0].path, "users");
    // There is no player key yet to sign with.
    EXPECT_FALSE(m_peer.Received()[0].hadSignature);
    EXPECT_FALSE(calls.view->GetCreationKey().empty());
}

TEST_F(RequestQueueTest, FrozenRequestsAreAnsweredFromTheCacheUnlessExempt) {
    Calls first;
    Queue(Settings(), first, "first");
    ASSERT_TRUE(Run([&] { return !first.log.empty(); }));
    PeerReply freeze;
    freeze.freezeRequests = true;
    m_peer.QueueReply(freeze);
    Calls freezing;
    Request other = Settings();
    // The extra argument makes this a request with no cached copy. Otherwise a cache callback
    // would be logged and the empty log below would prove nothing.
    other.requestData.args.Set("other", 1);
    Queue(other, freezing, "freezing");
    // Waits for the flag because the dropped reply runs no callback to wait for.
    ASSERT_TRUE(Run([&] { return m_server->GetRequestsFrozen(); }));
    Advance(1.0f);
    EXPECT_TRUE(freezing.log.empty());  // the freezing reply itself is dropped

    Calls frozen;
    Request again = Settings();
    // With a timeout of 0 this would normally log the cache callback and then be sent. While
    // frozen, the cached copy is the final answer and the peer's count stays at 2.
    Queue(again, frozen, "frozen", 0);
    Advance(1.0f);
    EXPECT_EQ(m_peer.ReceivedCount(), 2u);
    EXPECT_EQ(frozen.log, (std::vector<std::string>{"frozen finished"}));  // the cached copy, as fresh

    Calls exempt;
    Request consent;
    consent.method = "PUT";
    consent.endpoint = "gdpr";
    consent.uriObject = "consent";
    // Exempt requests still go out during a freeze. Their replies are also what can lift it, since
    // the flag follows the latest reply.
    consent.ignoreFrozenRequestsFlag = true;
    Queue(consent, exempt, "exempt");
    ASSERT_TRUE(Run([&] { return !exempt.log.empty(); }));
    EXPECT_EQ(exempt.log, (std::vector<std::string>{"exempt finished"}));
    EXPECT_FALSE(m_server->GetRequestsFrozen());  // a reply without the freeze clears it
}

TEST_F(RequestQueueTest, KnownStatuses) {
    struct Case {
        const char* name;
        PeerReply reply;
        bool paused;
        bool resent;  // sent again without anyone unpausing
    };
    // Either the request is sent again with no help, or the whole queue pauses until something
    // unpauses it. Each row has just one of the two.
    const Case cases[] = {
        {"dropped", Reply(PeerReply::Kind::Drop), false, true},
        {"421", Reply(PeerReply::Kind::Status, 421), false, true},
        {"426", Reply(PeerReply::Kind::Status, 426), true, false},
        {"428", Reply(PeerReply::Kind::Status, 428), true, false},
        {"503", Reply(PeerReply::Kind::Status, 503), true, false},
        {"423", Reply(PeerReply::Kind::Status, 423), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 421 stores a lower environment, so sharing one store would start the following case
        // from that value.
        engine::MemoryPreferenceStore prefs;
        test_support::TempFolder folder;
        m_server = std::make_unique<TestServer>(m_engine, prefs, BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
        m_server->Initialise(&m_delegate, folder.Path());
        m_server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
        size_t before = m_peer.ReceivedCount();
        m_peer.QueueReply(c.reply);
        Calls calls;
        Request r = Settings();
        r.requestData.args.Set("case", c.name);
        std::string key = Queue(r, calls, c.name);
        ASSERT_TRUE(Run([&] { return m_peer.ReceivedCount() > before; }));
        if (c.resent) {
            ASSERT_TRUE(Run([&] { return !calls.log.empty(); }));
            EXPECT_EQ(calls.log, (std::vector<std::string>{std::string(c.name) + " finished"}));
            // The first attempt used up the prepared reply, so the second gets the peer's normal
            // answer.
            EXPECT_EQ(m_peer.ReceivedCount(), before + 2);
        } else {
            ASSERT_TRUE(Run([&] { return m_server->IsQueuePaused(); }));
            // Gives a wrongly scheduled resend time to happen. These pauses have not ended after
            // two seconds.
            Advance(2.0f);
            EXPECT_TRUE(calls.log.empty());
            EXPECT_EQ(m_peer.ReceivedCount(), before + 1);
        }
        EXPECT_EQ(m_server->IsQueuePaused(), c.paused);
        // The 421 stepped the environment down, and it was stored.
        EXPECT_EQ(prefs.GetInt(Server::KEY_ENVIRONMENT), std::string(c.name) == "421" ? 2 : 3);
        // The server goes while prefs, folder and calls are still alive. A paused request still
        // holds callbacks into calls, and the server keeps using the store it was given.
        m_server.reset();
    }
    // The delegate serves all six servers, so a single case asked for the pop-up.
    EXPECT_EQ(m_delegate.m_shown, 1);
}

TEST_F(RequestQueueTest, A202PausesSendingForThirtySeconds) {
    m_peer.QueueReply(Reply(PeerReply::Kind::Status, 202));
    Calls calls;
    Queue(Settings(), calls, "s");
    ASSERT_TRUE(Run([&] { return m_server->IsQueuePaused(); }));
    // Stops one second short of the end of the pause, which shows that it is still in force and
    // that nothing was sent meanwhile.
    Advance(29.0f);
    EXPECT_EQ(m_peer.ReceivedCount(), 1u);
    EXPECT_TRUE(m_server->IsQueuePaused());
    // No one unpauses the queue here. The pause runs out and the same request is sent again,
    // making two transfers for one finished callback.
    ASSERT_TRUE(Run([&] { return !calls.log.empty(); }));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"s finished"}));
    EXPECT_EQ(m_peer.ReceivedCount(), 2u);
}

TEST_F(RequestQueueTest, BadRepliesEndAsErrorsNotInProgress) {
    struct Case {
        const char* name;
        PeerReply reply;
        int code;
    };
    // The code in the error comes from whichever layer failed. A body that is not JSON has no code
    // of its own, so 502 is the transfer's HTTP status.
    const Case cases[] = {
        {"non-json", Reply(PeerReply::Kind::NonJson, 502), 502},
        {"front error", Reply(PeerReply::Kind::FrontError, 403, "Forbidden"), 403},
        {"reply error", Reply(PeerReply::Kind::Status, 409, "Conflict"), 409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer.QueueReply(c.reply);
        Calls calls;
        Request r = Settings();
        // The cases share one server, so a distinct argument keeps each request apart from the
        // failed items of earlier cases.
        r.requestData.args.Set("case", c.name);
        std::string key = Queue(r, calls, "r");
        ASSERT_TRUE(Run([&] { return !calls.log.empty(); }));
        EXPECT_EQ(calls.log, (std::vector<std::string>{"r error"}));
        EXPECT_EQ(calls.error.Find("code")->AsInt(), c.code);
        // A failed item can still be found by its key. Left in progress, it would look like a
        // transfer still under way.
        EXPECT_EQ(m_server->FindQueueItem(key)->status, QueueStatus::ERROR);
    }
}

TEST_F(RequestQueueTest, ThrowingCallbackDoesNotStopTheOthers) {
    engine::LogCapture quiet;
    std::vector<std::string> log;
    // Both requests share one entry, so their callbacks run one after the other. The exception has
    // to be caught per callback, or it would skip the second and leave through the engine step.
    m_server->QueueRequest(Settings(), "", nullptr, [&](auto) { log.push_back("one"); throw std::runtime_error("boom"); },
                           nullptr, 0, -1);
    m_server->QueueRequest(Settings(), "", nullptr, [&](auto) { log.push_back("two"); }, nullptr, 0, -1);
    ASSERT_TRUE(Run([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
}

TEST_F(RequestQueueTest, RetriesWithoutForceRunOut) {
    Calls calls;
    std::string key = Queue(Settings(), calls, "r");
    std::shared_ptr<QueueItem> item = m_server->FindQueueItem(key);
    // With the queue paused, and no engine steps in this test, only the direct calls below move
    // the item.
    m_server->PauseQueue();
    // Two unforced retries are allowed and leave the item waiting as REPEAT. The third ends it as
    // an error, and the callback runs inside that call.
    m_server->RetryQueueItem(item, false);
    m_server->RetryQueueItem(item, false);
    EXPECT_EQ(item->status, QueueStatus::REPEAT);
    EXPECT_TRUE(calls.log.empty());
    m_server->RetryQueueItem(item, false);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"r error"}));
    EXPECT_EQ(calls.error.Find("code")->AsInt(), Server::NETWORK_LOSS);
    EXPECT_EQ(calls.error.Find("status")->AsString(), "Max retries exceeded");
}
