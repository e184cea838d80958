/*
 * Runs the web image cache and the web resources manager against a loopback peer and checks what
 * callers hear, what lands on disk and how many requests reach the peer. Ask starts a request
 * whose callbacks write into an Outcome, and Settle runs frames until each Outcome has an answer.
 * A rise in the peer's request count is how a test tells a transfer from a cache hit. WebImage
 * keeps static state, so the fixture resets it before and after each test and points the cache and
 * data folders into a temporary one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backend_client/transport/http_transport.h"
#include "engine/platform/paths.h"
#include "engine/render/pixel_image.h"
#include "game_settings/document/game_settings.h"
#include "player_services/web_cache/web_image.h"
#include "player_services/web_cache/web_resources_manager.h"
#include "tests/peers/backend_peer.h"
#include "tests/player_services/support/services_fixture.h"
#include "tests/support/temp_folder.h"

using BRCore::Utils::WebImage;
namespace fs = std::filesystem;

namespace {

// A 3 × 2 PNG, as a server would send it.
std::string PngBytes(const fs::path& folder) {
    // The picture is 24 bytes of RGBA, written to disk and read back, so tests can compare a cache
    // file with the served bytes exactly.
    engine::PixelImage image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 200);
    image.WritePng(folder / "picture.png");
    return test_support::ReadFile(folder / "picture.png");
}

// Hands out the same document on each call, so a test changes the settings by editing `document`
// between requests.
struct Settings : BRCore::IGameSettingsManager {
    std::shared_ptr<BRGameSettings::GameSettings::GameSettings> document =
        std::make_shared<BRGameSettings::GameSettings::GameSettings>();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

// What one request heard.
struct Outcome {
    // Pairs of progress and isDone, in the order they arrived.
    std::vector<std::pair<float, bool>> progress;
    std::optional<WebImage::ServerImage> image;
    std::optional<std::string> failure;
    bool Done() const { return image || failure; }
};

// Member order matters: `png` is built by writing into `folder`, so `folder` has to be declared
// first.
struct WebImageTest : test::ServicesTest {
    test_support::TempFolder folder;
    peers::BackendPeer peer;
    Settings settings;
    std::string png = PngBytes(folder.Path());

    WebImageTest() {
        engine::SetCacheFolderOverride(folder.Path() / "cache");
        engine::SetDataFolderOverride(folder.Path() / "data");
        WebImage::ResetForTesting();
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
        peer.ServeFile("img/a.png", png);
    }
    // The body runs before the members are destroyed, so WebImage is reset while the Outcomes its
    // callbacks refer to, and the temporary folder, still exist.
    ~WebImageTest() override {
        WebImage::ResetForTesting();
        engine::SetCacheFolderOverride({});
        engine::SetDataFolderOverride({});
    }
    std::string Url(const std::string& path) const { return peer.BaseUrl() + path; }

    Outcome& Ask(const std::string& url, const std::string& key = "screen", float timeout = -1) {
        // Each Outcome has its own heap allocation because the callbacks and the caller keep
        // references to it; a later Ask may grow the vector, which moves the pointers but not the
        // Outcomes.
        auto& o = *m_outcomes.emplace_back(std::make_unique<Outcome>());
        WebImage::Request(
            url, [&o](const WebImage::ServerImage& i) { o.image = i; }, [&o](const std::string& e) { o.failure = e; },
            [&o](const WebImage::ProgressResponse& p) { o.progress.emplace_back(p.progress, p.isDone); }, key, timeout);
        return o;
    }
    // Frames until every outcome has an answer (the transfers are real, on loopback).
    bool Settle(int limit = 3000) {
        // The check comes before the frame, so requests already answered cost no frame. Outcomes
        // of earlier Asks in the same test count too, and false means some request was still open
        // after `limit` frames.
        for (int i = 0; i < limit; ++i) {
            bool all = true;
            for (auto& o : m_outcomes) all = all && o->Done();
            if (all) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    size_t Fetches() const { return peer.ReceivedCount(); }
    fs::path CacheFile(const std::string& url) const { return WebImage::CacheFileFor(WebImage::GetHashCodeInt64(url)); }
    // Backdates the file's last write time, so a test can have an hour-old file without waiting.
    void Age(const fs::path& file, int seconds) {
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    }

private:
    std::vector<std::unique_ptr<Outcome>> m_outcomes;
};

TEST_F(WebImageTest, ADownloadReportsProgressAndFillsBothCaches) {
    const std::string url = Url("img/a.png");
    Outcome& first = Ask(url);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(first.image) << first.failure.value_or("");
    EXPECT_FALSE(first.image->isCached);
    EXPECT_EQ(first.image->texture->width, 3);
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), (std::pair{1.0f, true}));
    // Progress may repeat a value but must not go backwards.
    for (size_t i = 1; i < first.progress.size(); ++i) EXPECT_GE(first.progress[i].first, first.progress[i - 1].first);
    Frames(3);  // the save runs to the end of a frame
    EXPECT_EQ(test_support::ReadFile(CacheFile(url)), png);
    EXPECT_EQ(CacheFile(url).filename().string(), "CACHE" + std::to_string(WebImage::GetHashCodeInt64(url)));

    // There is no Settle here: the answer has to arrive before Ask returns.
    Outcome& again = Ask(url);
    ASSERT_TRUE(again.image) << "a live picture answers at once from memory";
    EXPECT_TRUE(again.image->isCached);
    EXPECT_EQ(again.image->texture, first.image->texture);
    EXPECT_EQ(again.progress, (std::vector<std::pair<float, bool>>{{1.0f, true}}));
    EXPECT_EQ(Fetches(), 1u);
}

// Each case plants a cache file of a given age and checks whether the peer is asked. With no
// record the limit lies between 4000 s and 4400 s. A setting of 7,200,000 ms gives 7200 s, so 7000
// s is a hit and 7200 s already a miss. A setting of 60,000 ms would be 60 s, yet a file of 4000 s
// still answers: a short setting does not go below the limit used without a record.
TEST_F(WebImageTest, ACacheFileYoungerThanTheTimeOutAnswersWithoutATransfer) {
    struct Case {
        int64_t timeoutMs;  // the settings' image cache time-out; 0: no record
        int age;
        bool fromDisk;
    };
    const Case cases[] = {{0, 4000, true},          {0, 4400, false},         {7'200'000, 7000, true},
                          {7'200'000, 7200, false}, {60'000, 4000, true},     {60'000, 4400, false}};
    const std::string url = Url("img/a.png");
    // An ofstream creates no folders, so without this the planted file would silently not be
    // written.
    fs::create_directories(CacheFile(url).parent_path());
    for (const Case& c : cases) {
        // Cleared each round, or a case with time-out 0 would inherit the record of the case
        // before it.
        settings.document->webImageSettings = nullptr;
        if (c.timeoutMs) {
            settings.document->webImageSettings = std::make_shared<BRGameSettings::GameSettings::WebImageSettings>();
            settings.document->webImageSettings->imageCacheTimeout = c.timeoutMs;
        }
        // Without this the picture from the round before could answer from memory, and the file's
        // age would not be tested.
        WebImage::ClearCache();
        std::ofstream(CacheFile(url), std::ios::binary) << png;
        Age(CacheFile(url), c.age);
        const size_t before = Fetches();
        Outcome& o = Ask(url);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(o.image) << c.timeoutMs << " " << c.age;
        EXPECT_EQ(Fetches() == before, c.fromDisk) << "time-out " << c.timeoutMs << " ms, file age " << c.age << " s";
        // Lets a save from this round finish before the next round writes and backdates the same
        // file.
        Frames(3);
    }
}

TEST_F(WebImageTest, AnUndecodableCacheFileIsAMissAndAnUndecodableDownloadAFailure) {
    const std::string url = Url("img/a.png");
    fs::create_directories(CacheFile(url).parent_path());
    std::ofstream(CacheFile(url), std::ios::binary) << "not a picture";
    Outcome& o = Ask(url);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(o.image) << o.failure.value_or("");
    EXPECT_EQ(Fetches(), 1u) << "downloaded again";
    Frames(3);
    EXPECT_EQ(test_support::ReadFile(CacheFile(url)), png) << "the broken file is replaced";

    // The transfer itself succeeds here; the failure comes from decoding the body, and the body
    // must not be kept as a cache file.
    peer.ServeFile("img/broken.png", "<html>gateway</html>");
    Outcome& broken = Ask(Url("img/broken.png"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(broken.image);
    ASSERT_TRUE(broken.failure);
    EXPECT_NE(broken.failure->find("does not decode"), std::string::npos) << *broken.failure;
    Frames(3);
    EXPECT_FALSE(fs::exists(CacheFile(Url("img/broken.png"))));

    // The peer was given nothing for this path, so the caller hears the HTTP status as the failure
    // text.
    Outcome& missing = Ask(Url("img/none.png"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(missing.failure.value_or(""), "HTTP 404");
}

TEST_F(WebImageTest, TheTimeOutAbortsTheTransfer) {
    peers::PeerReply stall;
    stall.kind = peers::PeerReply::Kind::Stall;
    stall.endpoint = "slow";
    peer.QueueReply(stall);
    engine.GetTime().SetScale(0.1f);  // a slowed game does not stretch the wait
    Outcome& o = Ask(Url("slow/a.png"), "screen", 0.5f);
    int frames = 0;
    // The bounds below fit about 60 frames a second: 0.5 s is 30 frames. Measured in game time at
    // scale 0.1 the wait would take about 300 frames, and the cap of 100 would end the loop
    // without an answer.
    while (!o.Done() && frames < 100) {
        Frames(1);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // lets the transfer reach the server
    }
    EXPECT_GE(frames, 30) << "not before half a second";
    EXPECT_LE(frames, 32) << "half a second of real time, whatever the time scale";
    EXPECT_EQ(o.failure.value_or(""), WebImage::TIMEOUT_ERROR);
    EXPECT_FALSE(o.image);
    EXPECT_EQ(engine.GetSubsystem<HTTP::HttpTransport>().InFlight(), 0u) << "the transfer is gone, not left running";
    peer.ReleaseStalled();
}

TEST_F(WebImageTest, OneUrlTwiceUnderOneKeyCallsBackBothAndCancelledOnesNone) {
    const std::string url = Url("img/a.png");
    Outcome& a = Ask(url, "shop");
    Outcome& b = Ask(url, "shop");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(a.image);
    EXPECT_TRUE(b.image);
    EXPECT_FALSE(WebImage::HasRequests("shop"));

    // Memory and disk are both emptied so the next request needs a transfer. A cached answer could
    // call back inside Request, before CancelRequest has run. The frames in between let a pending
    // save finish, so it cannot put the file back after the removal.
    WebImage::ClearCache();
    Frames(3);
    fs::remove(CacheFile(url));
    bool called = false;
    WebImage::Request(url, [&](const WebImage::ServerImage&) { called = true; }, {}, {}, "closing");
    WebImage::CancelRequest("closing");
    // Same URL under another key: cancelling "closing" must leave this request alone.
    Outcome& later = Ask(url, "other");
    ASSERT_TRUE(Settle());
    // Only gives a late callback time to show itself. The count is not asserted, so the loop may
    // also end after 200 frames.
    for (int i = 0; i < 200 && Fetches() < 3; ++i) Frames(1);
    Frames(5);
    EXPECT_FALSE(called) << "a cancelled request's success is not called";
    EXPECT_TRUE(later.image);

    bool noKey = false;
    WebImage::Request(url, [&](const WebImage::ServerImage&) { noKey = true; }, [&](const std::string&) { noKey = true; },
                      {}, "");
    Frames(5);
    EXPECT_FALSE(noKey) << "no cancel key: nothing happens";
}

TEST_F(WebImageTest, WebResourcesAreStoredUnderTheirFormatInsideTheirFolder) {
    peer.ServeFile("banners/a.png", "PNG!");
    peer.ServeFile("banners/a", "plain");
    peer.ServeFile("x/..%2F..%2Fescape", "nope");
    BRCore::WebResources::WebResourcesManager manager(engine, peer.BaseUrl());
    manager.Initialise();
    std::vector<std::pair<std::string, bool>> told;
    // The empty URL is asked for as well; it must still call back, with false.
    for (const char* url : {"banners/a.png", "banners/a", ""})
        manager.CacheResource(url, url, [&, url](bool ok) { told.emplace_back(url, ok); });
    for (int i = 0; i < 3000 && told.size() < 3; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The two downloads run side by side, so they may finish in either order.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"", false}, {"banners/a", true}, {"banners/a.png", true}}));
    // The format is the text after the last dot. Without a dot it is the whole URL, slash
    // included, which is why the folder is checked below.
    EXPECT_EQ(manager.Index().at("banners/a.png").format, "png");
    EXPECT_EQ(manager.Index().at("banners/a").format, "banners/a");
    const fs::path plain = *manager.GetCachedResource("banners/a");
    EXPECT_EQ(plain.parent_path(), manager.ResourceFolder()) << "a format with a slash names no other folder";
    EXPECT_EQ(test_support::ReadFile(*manager.GetCachedResource("banners/a.png")), "PNG!");
    EXPECT_EQ(fs::path(*manager.GetCachedResource("banners/a.png")).extension(), ".png");

    // A second manager over the same data folder has to find the entry through the index the first
    // one saved.
    BRCore::WebResources::WebResourcesManager reread(engine, peer.BaseUrl());
    reread.Initialise();
    EXPECT_TRUE(reread.IsResourceCached("banners/a.png"));
    // IsResourceCached does more than look: when the file is gone it also erases the entry from
    // the index.
    fs::remove(*reread.GetCachedResource("banners/a.png"));
    EXPECT_FALSE(reread.IsResourceCached("banners/a.png")) << "a missing file drops its entry";
    EXPECT_EQ(reread.Index().count("banners/a.png"), 0u);

    // The temporary stream truncates the index and closes at the end of the statement, so the next
    // manager reads the broken text.
    std::ofstream(manager.IndexFile()) << "{broken";
    BRCore::WebResources::WebResourcesManager broken(engine, peer.BaseUrl());
    broken.Initialise();
    EXPECT_TRUE(broken.Index().empty());
    EXPECT_FALSE(fs::exists(manager.IndexFile())) << "an unreadable index is deleted";
}

}  // namespace
