/*
 * Sends requests through the HTTP transport to a loopback peer and checks what the completion
 * callback receives. The sending tests hand an Outcome to SendAndRecord, then step the engine
 * until the callback has set its done flag, because completions arrive while frames run. Failed
 * transfers come back by that same route with status 0, so waiting on done works for good and bad
 * exchanges alike. The header test needs neither engine nor peer.
 */
#include "backend_client/transport/http_transport.h"

#include <gtest/gtest.h>

#include "backend_client/transport/http_request.h"
#include "backend_client/transport/response_callback_dispatcher.h"
#include "backend_client/support/pump.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"
#include "tests/peers/test_certificate.h"

using backend_test::StepUntil;

namespace {

// The -1 defaults differ from the 0 of a failed transfer, so a callback that has not run can't be
// mistaken for one that reported failure.
struct Outcome {
    bool done = false;
    int64_t frame = -1;
    int32_t status = -1;
    std::string text;
    std::string message;
};

// The callback keeps references to out and engine, so both must outlive the exchange; callers step
// until done before either leaves scope. It reads r.response unchecked, so a failed transfer must
// supply a response too.
std::shared_ptr<HTTP::Request> SendAndRecord(engine::Engine& engine, std::shared_ptr<HTTP::Request> request,
                                             Outcome& out) {
    request->Send(engine, [&out, &engine](HTTP::Request& r) {
        out.done = true;
        out.frame = engine.GetTime().FrameCount();
        out.status = r.response->status;
        out.text = r.response->Text;
        out.message = r.response->message;
    });
    return request;
}

}  // namespace

TEST(HttpTransportTest, CompletionComesOnALaterFrame) {
    peers::BackendPeer peer;
    ASSERT_TRUE(peer.Running());
    engine::Engine engine;
    engine.Step();
    Outcome a, b;
    // Taken before either Send, so a completion within this same frame would fail the greater-than
    // check below.
    int64_t sentFrame = engine.GetTime().FrameCount();
    SendAndRecord(engine, std::make_shared<HTTP::Request>("GET", peer.BaseUrl() + "games-settings"), a);
    auto post = std::make_shared<HTTP::Request>("POST", peer.BaseUrl() + "analytics", std::string(R"({"e": 1})"));
    post->AddHeader("X-Batch ", "  7 ");
    SendAndRecord(engine, post, b);
    EXPECT_FALSE(a.done);  // never from inside Send
    ASSERT_TRUE(StepUntil(engine, [&] { return a.done && b.done; }));
    EXPECT_GT(a.frame, sentFrame);
    EXPECT_EQ(a.status, 200);
    EXPECT_NE(a.text.find("\"response\""), std::string::npos);
    EXPECT_EQ(a.message, "OK");
    EXPECT_EQ(b.status, 200);
    EXPECT_EQ(b.text, "{}");

    std::vector<peers::ReceivedRequest> got = peer.Received();
    ASSERT_EQ(got.size(), 2u);
    // Both requests are under way together and may arrive in either order, so the POST is picked
    // by method. The size check above makes got[1] exist.
    const peers::ReceivedRequest& analytics = got[0].method == "POST" ? got[0] : got[1];
    EXPECT_EQ(analytics.body, R"({"e": 1})");
    // No content type was set on the request; it comes with the body given to the constructor.
    EXPECT_EQ(analytics.contentType, "application/json");
    EXPECT_EQ(engine.GetSubsystem<HTTP::HttpTransport>().InFlight(), 0u);
    EXPECT_NE(engine.FindObject(HTTP::ResponseCallbackDispatcher::OBJECT_NAME), nullptr);
}

// Names match whatever their case or outer spaces: " X-One " and "x-one" share one name. Adding
// again keeps both values, reading one returns the first, and setting replaces them all, leaving
// just "c".
TEST(HttpTransportTest, HeaderNamesAreLowerCasedAndTrimmed) {
    HTTP::Request r("PUT", "http://x/", std::string("{}"));
    r.AddHeader(" X-One ", " a ");
    r.AddHeader("x-one", "b");
    EXPECT_EQ(r.GetHeader("X-ONE"), "a");
    EXPECT_EQ(r.GetHeaders(), (std::vector<std::string>{"content-type: application/json", "x-one: a", "x-one: b"}));
    r.SetHeader("X-One", "c");
    EXPECT_EQ(r.GetHeaders("x-one"), (std::vector<std::string>{"c"}));
    EXPECT_EQ(r.GetHeader("absent"), "");
}

TEST(HttpTransportTest, FailedTransfersFinishWithStatusZero) {
    struct Case {
        const char* name;
        peers::PeerReply::Kind kind;
    };
    engine::Engine engine;
    // Set before the first send. A stall ends after 300 ms, well inside the 20 seconds StepUntil
    // allows.
    engine.GetSubsystem<HTTP::HttpTransport>().Configure({.caFile = {}, .connectTimeoutMs = 5000, .stallTimeoutMs = 300});
    // A new peer for each case, with its reply queued before the request goes out, so the first
    // case can't affect the second.
    for (Case c : {Case{"dropped", peers::PeerReply::Kind::Drop}, Case{"stalled", peers::PeerReply::Kind::Stall}}) {
        peers::BackendPeer peer;
        peers::PeerReply reply;
        reply.kind = c.kind;
        peer.QueueReply(reply);
        Outcome out;
        SendAndRecord(engine, std::make_shared<HTTP::Request>("GET", peer.BaseUrl() + "games-settings"), out);
        ASSERT_TRUE(StepUntil(engine, [&] { return out.done; })) << c.name;
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_EQ(out.text, "") << c.name;
        EXPECT_FALSE(out.message.empty() || out.message == "OK") << c.name;
        // Only the timeout's wording is pinned; for a dropped connection any message other than
        // "OK" will do.
        if (c.kind == peers::PeerReply::Kind::Stall) {
            EXPECT_NE(out.message.find("Timed out"), std::string::npos);
        }
        peer.ReleaseStalled();
    }

    // A port nobody listens on any more.
    std::string closed;
    {
        peers::BackendPeer gone;
        // Copied out because the peer is destroyed at the end of this block.
        closed = gone.BaseUrl();
    }
    Outcome refused;
    SendAndRecord(engine, std::make_shared<HTTP::Request>("GET", closed + "games-settings"), refused);
    ASSERT_TRUE(StepUntil(engine, [&] { return refused.done; }));
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.text, "");
    EXPECT_FALSE(refused.message.empty() || refused.message == "OK");
}

TEST(HttpTransportTest, HttpsTrustsOnlyTheCertificateItWasGiven) {
    test_support::TempFolder folder;
    std::string error;
    // Two separate certificates: the peer serves the first, while the second is equally valid but
    // belongs to no running server.
    peers::TestCertificate served = peers::TestCertificate::Make(folder.Path(), "served", &error);
    peers::TestCertificate other = peers::TestCertificate::Make(folder.Path(), "other", &error);
    ASSERT_TRUE(served.Valid() && other.Valid()) << error;
    peers::BackendPeer peer({.https = true, .certFile = served.certFile, .keyFile = served.keyFile});
    ASSERT_TRUE(peer.Running());

    struct Case {
        std::string trust;
        bool accepted;
    };
    for (const Case& c : {Case{served.certFile.string(), true}, Case{other.certFile.string(), false},
                          Case{"", false}}) {
        // A new engine for each case gives the transport its trust file before its first request,
        // with nothing carried over from the accepted exchange.
        engine::Engine engine;
        engine.GetSubsystem<HTTP::HttpTransport>().Configure({.caFile = c.trust});
        Outcome out;
        SendAndRecord(engine, std::make_shared<HTTP::Request>("GET", peer.BaseUrl() + "games-settings"), out);
        ASSERT_TRUE(StepUntil(engine, [&] { return out.done; })) << c.trust;
        EXPECT_EQ(out.status, c.accepted ? 200 : 0) << c.trust << " " << out.message;
    }
    // Only the trusted exchange reached the peer's handler.
    EXPECT_EQ(peer.ReceivedCount(), 1u);
}
