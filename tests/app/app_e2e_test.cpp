// Runs the built welldriver executable headless, as a player's machine or
// the CI would.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend_client/server/auth_details.h"
#include "engine/platform/preference_store.h"
#include "tests/app/support/app_runner.h"
#include "tests/peers/backend_peer.h"
#include "tests/support/temp_folder.h"

namespace welldriver {
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

class AppRun : public app_test::AppRunner {
protected:
    // Polls the run's output until it holds `what` (false after a minute or
    // when the run ended without it).
    bool WaitForOutput(pid_t pid, const std::string& what) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Out().find(what) != std::string::npos) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return Out().find(what) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Runs until the output holds each of `texts`, then ends the run as Ctrl-C would.
    int RunUntil(const std::vector<std::string>& args, const std::vector<std::string>& texts) {
        const pid_t pid = Start(args);
        if (pid < 0) return -1;
        for (const std::string& what : texts)
            EXPECT_TRUE(WaitForOutput(pid, what)) << "no \"" << what << "\" in:\n" << Out() << Err();
        ::kill(pid, SIGINT);
        return Wait(pid);
    }
};

TEST_F(AppRun, RunsTheBootSceneForTheAskedFramesAndExitsCleanly) {
    const fs::path data = m_tmp / "data";
    ASSERT_EQ(Run({"--frames", "120", "--data-dir", data.string(), "--seed", "7", "--no-bot"}), 0) << Err();
    const std::string out = Out();
    EXPECT_NE(out.find("t=1s frame=60 "), std::string::npos) << out;
    EXPECT_NE(out.find("t=2s frame=120 "), std::string::npos) << out;
    EXPECT_NE(out.find("scenes=Boot"), std::string::npos) << out;
    EXPECT_EQ(out.find("t=3s"), std::string::npos) << "only the frames asked for";
    EXPECT_NE(out.find("done after 120 frames"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_directory(data)) << "the data folder is the one given";
}

TEST_F(AppRun, BadCommandLinesAndBrokenContentAreRefused) {
    const fs::path content = m_tmp / "content";
    fs::create_directories(content / "Scenes");
    std::ofstream(content / "boot.json") << R"({"bootScene": "Broken"})";
    std::ofstream(content / "Scenes" / "Broken.json") << R"({"objects": [{"components": [{"type": "Nope"}]}]})";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* errFragment;
    };
    const Case cases[] = {
        {{"--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        {{"--frames", "ten"}, 2, "option --frames needs a whole number"},
        {{"--content", (m_tmp / "nowhere").string()}, 2, "is not a folder"},
        {{"--content", content.string(), "--data-dir", (m_tmp / "d").string(), "--frames", "5"},
         1,
         "content/Scenes/Broken.json: object \"Object\", component \"Nope\": unknown component type"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.exitCode) << c.args[0];
        const std::string err = Err();
        EXPECT_NE(err.find(c.errFragment), std::string::npos) << err;
        if (c.exitCode == 2) {
            EXPECT_NE(err.find("usage: welldriver"), std::string::npos) << err;
        }
    }
}

TEST_F(AppRun, InterruptEndsTheRunCleanly) {
    const pid_t pid = Start({"--frames", "0", "--data-dir", (m_tmp / "data").string(), "--no-bot"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Out().find("t=1s") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid), 0) << Err();
    EXPECT_NE(Out().find("stopped by signal after "), std::string::npos) << Out();
}

TEST_F(AppRun, BootsThroughTheSplashToTheMainSceneOnceOnFirstAndLaterBoots) {
    const fs::path data = m_tmp / "data";
    for (int boot = 1; boot <= 2; ++boot) {
        SCOPED_TRACE(boot);
        ASSERT_EQ(Run({"--frames", "300", "--data-dir", data.string(), "--no-bot"}), 0) << Err();
        const std::string out = Out();
        auto count = [&](const std::string& what) {
            size_t n = 0;
            for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("scene \"MainScene\" active at frame "), 1u) << out;
        EXPECT_EQ(count("splash completed at frame "), 1u) << out;
        EXPECT_EQ(count("loading screen closed at frame "), 1u) << out;
        EXPECT_NE(out.find("t=5s frame=300 objects="), std::string::npos) << out;
        // The main scene has loaded the first stage of the saved level.
        EXPECT_NE(out.find("scenes=MainScene,Field_A1\n"), std::string::npos) << out;
        // Headless, the sounds are recorded: the main theme plays once the
        // main scene is up, and the loading pop-up closes with its sound.
        const size_t sounds = out.find("\nsounds ");
        ASSERT_NE(sounds, std::string::npos) << out;
        const std::string line = out.substr(sounds + 1, out.find('\n', sounds + 1) - sounds - 1);
        EXPECT_NE(line.find("MusicMain x1"), std::string::npos) << line;
        EXPECT_NE(line.find("ButtonNegative x1"), std::string::npos) << line;
    }
}

// The requests about the player, in arrival order (the settings fetch goes
// on beside them).
std::vector<peers::ReceivedRequest> PlayerRequests(const peers::BackendPeer& peer) {
    std::vector<peers::ReceivedRequest> out;
    for (peers::ReceivedRequest& r : peer.Received())
        if (r.path == "users" || r.path.starts_with("users/")) out.push_back(std::move(r));
    return out;
}

}  // namespace
// The backend client against the loopback peer: the first boot registers
// this install and keeps the player id and signing key; the next boot
// fetches that player with a request the peer verifies.
TEST_F(AppRun, FirstBootRegistersThePlayerAndTheNextFetchesItSigned) {
    peers::BackendPeer peer;
    ASSERT_TRUE(peer.Running());
    const fs::path data = m_tmp / "data";
    const std::vector<std::string> args{"--frames",      "0", "--no-bot", "--data-dir", data.string(),
                                        "--backend-url", peer.BaseUrl()};

    ASSERT_EQ(RunUntil(args, {"new player registered at frame "}), 0) << Err();
    std::vector<peers::ReceivedRequest> got = PlayerRequests(peer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method + " " + got[0].path, "POST users");
    const auto body = nlohmann::json::parse(got[0].body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << got[0].body;
    EXPECT_TRUE(body["locale"].is_string() && !body["locale"].get<std::string>().empty()) << got[0].body;
    EXPECT_TRUE(body["vendor_id"].is_string() && !body["vendor_id"].get<std::string>().empty()) << got[0].body;
    // The shipped test, with the letter of the group this install was put in.
    ASSERT_TRUE(body["client_ab_groups"].is_object()) << got[0].body;
    const std::string letter = body["client_ab_groups"].value("welldriver_first_session", "");
    EXPECT_TRUE(letter == "A" || letter == "B") << got[0].body;

    std::string playerId;
    {
        engine::FilePreferenceStore saved(data);
        playerId = saved.GetString(BRServer::AuthDetails::KEY_PLAYER_ID);
        ASSERT_FALSE(playerId.empty());
        EXPECT_EQ(saved.GetString(BRServer::AuthDetails::KEY_CREATION_KEY), peer.CreationKeyOf(playerId));
    }

    ASSERT_EQ(RunUntil(args, {"player received at frame ", "scene \"MainScene\" active at frame "}), 0) << Err();
    EXPECT_EQ(Out().find("new player registered"), std::string::npos) << "registered once per install";
    got = PlayerRequests(peer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].method + " " + got[1].path, "GET users/" + playerId);
    EXPECT_TRUE(got[1].hadSignature && got[1].signatureValid);
    EXPECT_EQ(got[1].answeredStatus, 200);
    // The game itself played on while it talked to the backend.
    EXPECT_NE(Out().find("scene \"MainScene\" active at frame "), std::string::npos) << Out();
}

// With the backend down the game boots and the bot plays the first level;
// the registration goes through once the backend is back, within the same
// run.
TEST_F(AppRun, WithTheBackendDownTheGamePlaysAndRegistersWhenItReturns) {
    int port = 0;
    {
        peers::BackendPeer probe;  // a port that was free a moment ago
        ASSERT_TRUE(probe.Running());
        port = probe.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    const pid_t pid = Start({"--frames", "0", "--seed", "3", "--data-dir", (m_tmp / "data").string(), "--backend-url", url});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitForOutput(pid, "scene \"MainScene\" active at frame ")) << Out() << Err();
    EXPECT_TRUE(WaitForOutput(pid, "drilled depositA")) << Out() << Err();
    EXPECT_EQ(Out().find("new player registered"), std::string::npos);

    peers::BackendPeer::Options options;
    options.port = port;
    peers::BackendPeer peer(options);
    ASSERT_TRUE(peer.Running()) << "port " << port << " was taken in the meantime";
    EXPECT_TRUE(WaitForOutput(pid, "new player registered at frame ")) << Out() << Err();
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid), 0) << Err();
    std::vector<peers::ReceivedRequest> got = peer.Received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].method + " " + got[0].path, "POST users");
}

// The settings against the loopback peer. The first boot can ask for them
// only once the player is registered; its success raises
// GameSettingsUpdated. The next boot starts from the cached copy, whose
// loading wait is long, so only the fresh settings can release the load
// gate: the loading screen closes without the gate's time-out.
TEST_F(AppRun, SettingsAreFetchedAfterRegistrationAndReleaseTheLoadGate) {
    peers::BackendPeer peer;
    ASSERT_TRUE(peer.Running());
    peer.SetSettingsDocument(
        R"({"gameID": "welldriver", "updated_on": 1, "loadGameSettings": {"timeoutOnSubsequentBoots": 600000}})");
    const fs::path data = m_tmp / "data";
    const std::vector<std::string> args{"--frames",   "0", "--no-bot", "--data-dir", data.string(),
                                        "--backend-url", peer.BaseUrl()};

    ASSERT_EQ(RunUntil(args, {"game settings updated at frame "}), 0) << Err();
    std::string out = Out();
    std::vector<std::string> asked;
    for (const peers::ReceivedRequest& r : peer.Received()) asked.push_back(r.method + " " + r.path);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], "POST users");
    EXPECT_EQ(asked[1], "GET games-settings");
    EXPECT_LT(out.find("new player registered at frame "), out.find("game settings updated at frame ")) << out;
    EXPECT_NE(out.find("game settings from backend\n"), std::string::npos) << out;

    ASSERT_EQ(RunUntil(args, {"loading screen closed at frame "}), 0) << Err();
    out = Out();
    const size_t updated = out.find("game settings updated at frame ");
    ASSERT_NE(updated, std::string::npos) << out;
    EXPECT_LT(updated, out.find("loading screen closed at frame ")) << out;
    EXPECT_EQ(out.find("load gate timed out"), std::string::npos) << out;
    EXPECT_NE(out.find("game settings from backend\n"), std::string::npos) << out;
}

// With the backend down the gate's wait runs out (2.5 s of frames on a
// first boot) and the game goes on with the shipped settings.
TEST_F(AppRun, WithTheBackendDownTheLoadGateTimesOutOnTheShippedSettings) {
    int port = 0;
    {
        peers::BackendPeer probe;  // a port that was free a moment ago
        ASSERT_TRUE(probe.Running());
        port = probe.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_EQ(Run({"--frames", "400", "--no-bot", "--data-dir", (m_tmp / "data").string(), "--backend-url", url}), 0)
        << Err();
    const std::string out = Out();
    EXPECT_NE(out.find("load gate timed out at frame "), std::string::npos) << out;
    EXPECT_EQ(out.find("game settings updated"), std::string::npos) << out;
    EXPECT_NE(out.find("scene \"MainScene\" active at frame "), std::string::npos) << out;
    EXPECT_NE(out.find("game settings from embedded\n"), std::string::npos) << out;
}

// Two runs with one seed, one starting clock and a fresh data folder each
// end in the same world and the same saved data.
TEST_F(AppRun, TwoRunsWithOneSeedEndAlike) {
    std::vector<std::string> digests;
    for (const char* run : {"first", "second"}) {
        const fs::path data = m_tmp / run;
        ASSERT_EQ(Run({"--frames", "240", "--data-dir", data.string(), "--seed", "1234", "--clock", "1767225600000"}), 0)
            << Err();
        const std::string out = Out();
        const size_t at = out.find("digest transforms=");
        ASSERT_NE(at, std::string::npos) << out;
        digests.push_back(out.substr(at, out.find('\n', at) - at));
        EXPECT_FALSE(fs::is_empty(data)) << "the run saved its data in " << data;
    }
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_EQ(digests[0].size(), std::string("digest transforms=0123456789abcdef saved=0123456789abcdef").size())
        << digests[0];
}

}  // namespace welldriver
