// Ghosts: the file format both ways, refused files, run numbering over
// recorded and shipped runs, event bits, playback timing and events, a
// stalled AI, and a run recorded in one engine and replayed frame-exact in
// another after a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "gameplay_toolkit/ghosts/ghost_manager.h"
#include "gameplay_toolkit/ghosts/ghost_player.h"
#include "tests/support/temp_folder.h"

namespace {

using BRGameplay::GhostManager;
using BRGameplay::GhostPlayer;
using engine::Quaternion;
using engine::Vector3;
using Metadata = GhostManager::Metadata;

// Folders of one test: the data folder recordings go to and a content root
// with shipped runs.
struct GhostFolders : ::testing::Test {
    // Recordings land under `data` and shipped runs under `content`, so a test can place the same
    // run on either side and see which one the manager takes into account.
    test_support::TempFolder data, content;
    // The default initialiser runs before the constructor body, so this captures the root as it
    // was before SetRoot replaces it.
    std::filesystem::path previousRoot = engine::Resources::Root();

    GhostFolders() {
        engine::SetDataFolderOverride(data.Path());
        engine::Resources::SetRoot(content.Path());
    }
    // The body of a destructor runs before the members are destroyed, so the engine stops pointing
    // at both folders while they still exist. An empty path takes the data folder override away
    // again.
    ~GhostFolders() override {
        engine::SetDataFolderOverride({});
        engine::Resources::SetRoot(previousRoot);
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // manager can read the file straight afterwards.
    void Ship(const std::string& name, const std::string& text) {
        const auto folder = content.Path() / "Resources" / "GhostData";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".bytes")) << text;
    }
    void Record(const std::string& name, const std::string& text) {
        const auto folder = data.Path() / "Resources" / "GhostData";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".bytes")) << text;
    }
};

// The values are picked for the text round trip: 0.1 and 0.001 have no exact binary form, events 9
// sets bits 0 and 3, and the three metadata entries carry one value of each kind, a vector, an
// integer and a float. The first frame stays at its defaults apart from the position.
GhostManager::GhostData TwoFrames() {
    GhostManager::GhostData run;
    run.m_fileName = "Track_l5_g0";
    run.m_recordingTime = 0.1f;
    run.m_frameRate = 30;
    GhostManager::Frame a;
    a.position = {1, 2, 3};
    GhostManager::Frame b;
    b.position = {0.1f, -7.25f, 1e-3f};
    b.rotation = Quaternion::Euler(0, 90, 0);
    b.events = 9;
    b.metadata = {Metadata(4, Vector3{1, 0, 0}), Metadata(5, 12), Metadata(6, 0.3f)};
    run.m_frames = {a, b};
    return run;
}

TEST(GhostFormat, WritesCompactOrderedJsonThatReadsBackExactly) {
    const GhostManager::GhostData run = TwoFrames();
    const std::string text = GhostManager::Serialise(run);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // It pins the member order and the shortest number form: 0.1 rather than 0.100000001, and 30
    // without a decimal point.
    EXPECT_EQ(text.rfind("{\"m_fileName\":\"Track_l5_g0\",\"m_recordingTime\":0.1,\"m_frameRate\":30,\"m_frames\":["
              "{\"position\":{\"x\":1,\"y\":2,\"z\":3},\"rotation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1},\"events\":0,", 0), 0u);
    // A metadata entry writes all three value members, also the two it does not use, which stay 0.
    EXPECT_NE(text.find("\"events\":9,\"metadata\":[{\"key\":4,\"vector3Value\":{\"x\":1,\"y\":0,\"z\":0},"
                        "\"integerValue\":0,\"floatValue\":0}"),
              std::string::npos);
    EXPECT_EQ(text.find(' '), std::string::npos);

    auto back = GhostManager::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_fileName, run.m_fileName);
    EXPECT_EQ(back->m_recordingTime, run.m_recordingTime);
    ASSERT_EQ(back->m_frames.size(), 2u);
    EXPECT_EQ(back->m_frames[1].position, run.m_frames[1].position) << "every float reads back to itself";
    EXPECT_EQ(back->m_frames[1].rotation.y, run.m_frames[1].rotation.y);
    EXPECT_EQ(back->m_frames[1].events, 9u);
    EXPECT_EQ(back->m_frames[1].metadata, run.m_frames[1].metadata);
}

TEST(GhostFormat, MissingMembersKeepDefaultsAndDamagedFilesAreRefused) {
    // The frame rate is absent and falls back to 30, the first position has only x so y and z stay
    // 0, and the empty second frame gets the identity rotation. The unknown member `extra` is
    // skipped without refusing the file.
    auto sparse = GhostManager::Parse(R"({"m_frames":[{"position":{"x":2}},{}],"extra":true})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->m_frameRate, 30.0f);
    EXPECT_EQ(sparse->m_frames[0].position, (Vector3{2, 0, 0}));
    EXPECT_EQ(sparse->m_frames[1].rotation.w, 1.0f);

    // In order: no text, a root that is not an object, a missing closing brace, a frame rate of 0,
    // text in place of a number, an object in place of the frame array, a negative and a
    // fractional event mask, a key too large for an integer, and a coordinate too large for a
    // float.
    const char* damaged[] = {
        "",
        "[1,2]",
        R"({"m_frames":[{"position":{"x":2}}])",
        R"({"m_frameRate":0,"m_frames":[]})",
        R"({"m_frameRate":"fast"})",
        R"({"m_frames":{"position":{}}})",
        R"({"m_frames":[{"events":-1}]})",
        R"({"m_frames":[{"events":1.5}]})",
        R"({"m_frames":[{"metadata":[{"key":1e20}]}]})",
        R"({"m_frames":[{"position":{"x":1e300}}]})",
    };
    for (const char* text : damaged) {
        // Declared inside the loop, so a message left by the previous case cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(GhostManager::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(GhostFolders, RunsAreNumberedWithoutGapsOverRecordedAndShippedRuns) {
    engine::Engine engine;
    GhostManager& manager = *GhostManager::Instance();
    const std::string run = GhostManager::Serialise(TwoFrames());
    Record("Track_l5_g0", run);
    Record("Track_l5_g2", run);
    EXPECT_EQ(manager.FileCount("5"), 1) << "run 1 is missing, so run 2 does not count";
    EXPECT_EQ(manager.NextFileName("5"), "Track_l5_g1");
    // The list of playable runs stops at the same gap as the count, so run 2 is not offered
    // either.
    EXPECT_EQ(manager.BuildFileNamesForLevel("5"), 1);

    // The data folder holds nothing for level 7, so the step to g1 can only come from the run
    // under the content root.
    Ship("Track_l7_g0", run);
    EXPECT_EQ(manager.NextFileName("7"), "Track_l7_g1") << "a shipped run is never overwritten by a new one";

    EXPECT_FALSE(GhostManager::GhostFileExists("../x", 0));
    EXPECT_FALSE(manager.LoadGhostData("../../etc/passwd")) << "only plain names are read";
}

TEST_F(GhostFolders, EventsAndMetadataOfAFrameInterval) {
    engine::Engine engine;
    GhostManager& manager = *GhostManager::Instance();
    std::vector<std::string> errors;
    // The sink refers to the local `errors`, so it must be taken out again before this test ends.
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    // Starting stores the first frame at once. Events and metadata that follow are gathered for
    // the next frame, which is why they are looked up at index 1 below.
    manager.StartRecording({}, Quaternion::Identity());
    // Events 0 and 3 set bits 0 and 3 of the mask, 1 + 8 = 9. The calls with -1 and 32 add no bit
    // and log one error each.
    manager.RecordEvent(0);
    manager.RecordEvent(3);
    manager.RecordEvent(-1);
    manager.RecordEvent(32);
    manager.AddMetadata(1, 2.5f);
    engine.Step(3);  // 0.05 s: past the first frame time of 1/30 s
    manager.Record({1, 0, 0}, Quaternion::Identity());
    // Restored before the first ASSERT, which would leave the function on failure with the sink
    // still pointing at a dead vector.
    engine::Log::SetSink(previous);
    ASSERT_EQ(manager.RecordedFrames().size(), 2u);
    EXPECT_EQ(manager.RecordedFrames()[1].events, 9u);
    EXPECT_EQ(manager.RecordedFrames()[1].metadata, std::vector<Metadata>{Metadata(1, 2.5f)});
    EXPECT_EQ(errors.size(), 2u) << "events outside 0..31 are refused, not folded onto other bits";
}

// An AI that records what the ghost tells it.
class Rival : public engine::Component, public BRGameplay::IGhostPlayer {
public:
    // Tests switch this off to act out an AI that is stuck; the player sees it through IsMoving.
    bool moving = true;
    bool finished = false;
    std::vector<Vector3> positions;
    std::vector<int> events;
    // One entry is added per call, so the index into `positions` is the number of the playback
    // step, counted from 0.
    void SetRecordData(const Vector3& p, const Quaternion&, const std::vector<Metadata>*) override {
        positions.push_back(p);
    }
    void TriggerEvent(int e, const std::vector<Metadata>&) override { events.push_back(e); }
    void Finish() override { finished = true; }
    bool IsMoving() override { return moving; }
    float RubberbandingValue() override { return 1; }
};

struct Playback {
    // The order of the members matters: the object is made by the engine, and the two components
    // are added to the object. The engine is declared first and so is also destroyed last.
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("Ghost");
    GhostPlayer& player = object.AddComponent<GhostPlayer>();
    Rival& rival = object.AddComponent<Rival>();

    explicit Playback(GhostManager::GhostData run) {
        // A physics step of 1/60 s is half a ghost frame at the default 30 per second, so two
        // steps advance playback by one frame.
        engine.GetTime().SetFixedDelta(1.0f / 60.0f);
        player.RegisterAIController(&rival);
        player.SetLerpTime(0);
        // The run was taken by value, so moving it on leaves the caller's copy untouched.
        player.StartPlayback(std::move(run));
    }
};

TEST(GhostPlayback, FinishesAtTheLastFrameAndFiresEventsInOrder) {
    GhostManager::GhostData run;
    // 31 frames enclose 30 intervals of 1/30 s, which makes one second or 60 physics steps.
    run.m_frames.resize(31);
    // 9 is bits 0 and 3, reported as two separate events with the lower number first.
    run.m_frames[2].events = 9;
    Playback play(run);
    // The first physics step comes in the second engine step, so 59 steps give 58 of physics, just
    // under a second. Three more steps bring 61 and pass the end.
    play.engine.Step(59);
    EXPECT_FALSE(play.rival.finished);
    EXPECT_EQ(play.rival.events, (std::vector<int>{0, 3}));
    play.engine.Step(3);
    EXPECT_TRUE(play.rival.finished) << "31 frames at 30 per second last one second";
    EXPECT_FALSE(play.player.IsPlaying());
}

TEST(GhostPlayback, AStalledAiHoldsThePlayback) {
    GhostManager::GhostData run;
    run.m_frames.resize(31);
    Playback play(run);
    play.engine.Step(10);
    const float held = play.player.PlaybackTime();
    play.rival.moving = false;
    // Half a second of engine time goes by, and the playback clock must not take in any of it.
    play.engine.Step(30);
    EXPECT_FLOAT_EQ(play.player.PlaybackTime(), held);
    play.rival.moving = true;
    // A single step is enough to move on from the held time, so no restart is needed after a
    // stall.
    play.engine.Step(1);
    EXPECT_GT(play.player.PlaybackTime(), held);
}

TEST_F(GhostFolders, ARecordedRunReplaysFrameExactAfterARestart) {
    // Kept outside the block below, whose end destroys the first engine. Apart from this copy for
    // comparison, only the written file carries the run over.
    std::vector<Vector3> recorded;
    {
        engine::Engine engine;
        GhostManager& manager = *GhostManager::Instance();
        manager.StartRecording({0, 0, 0}, Quaternion::Identity());
        // Record is called at 60 per second for two seconds, but the manager stores a frame only
        // when the next 1/30 s is due, so about half of the calls leave one.
        for (int frame = 1; frame <= 120; ++frame) {
            engine.Step();
            const float t = static_cast<float>(frame) / 60.0f;
            manager.Record({t * 3.0f, std::sin(t), -t}, Quaternion::Euler(0, t * 45, 0));
        }
        ASSERT_TRUE(manager.FinishRecording("9"));
        // The recorded frames can still be read after the recording is finished.
        for (const auto& f : manager.RecordedFrames()) recorded.push_back(f.position);
    }
    // The last comparison below reads recorded[50], so at least 51 frames are needed.
    ASSERT_GT(recorded.size(), 50u);

    engine::Engine engine;  // a new run of the game
    GhostManager& manager = *GhostManager::Instance();
    // The list for the level has to be built before a run can be taken from it.
    ASSERT_EQ(manager.BuildFileNamesForLevel("9", GhostManager::CompareType::TIME), 1);
    auto run = manager.GetAndRemoveGhostData();
    ASSERT_TRUE(run);
    ASSERT_EQ(run->m_frames.size(), recorded.size());
    // This compares without tolerance: the positions went through the text of the file and must
    // come back as the same floats.
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(run->m_frames[i].position, recorded[i]) << i;

    // Played back at the recording's own rate, every second step lands on a
    // recorded frame exactly.
    Playback play(*run);
    play.engine.Step(101);  // a new component's first physics step comes in its second frame
    ASSERT_GE(play.rival.positions.size(), 100u);
    // Steps count from 1 and positions from 0. Step 2 is positions[1] at 2/60 s, which is recorded
    // frame 1 at 1/30 s; step 100 is frame 50.
    for (size_t step = 2; step <= 100; step += 2) {
        const size_t frame = step / 2;
        EXPECT_NEAR(play.rival.positions[step - 1].x, recorded[frame].x, 1e-4f) << step;
        EXPECT_NEAR(play.rival.positions[step - 1].y, recorded[frame].y, 1e-4f) << step;
    }
}

}  // namespace
