/*
 * Checks video playback in two parts. VideoTest plays a clip built in memory and checks time,
 * frame index, loop events and the picture handed to an image. VideoContentTest writes PNG files
 * to a temporary content root, reads clips from them through the field reader and checks frame
 * order, decoding and error messages. Frames are flat greys whose level follows the frame number,
 * so one pixel tells which frame is shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"
#include "engine/ui/image.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// A w x h picture of one grey level.
PixelImage Flat(int w, int h, uint8_t grey) {
    PixelImage p;
    p.width = w;
    p.height = h;
    // Four bytes per pixel, alpha included, all get the grey value. The cast comes first so that
    // the product is computed as size_t rather than int.
    p.rgba.assign(static_cast<size_t>(w) * h * 4, grey);
    return p;
}

// Four frames at 4 frames a second: one second long; frame i is grey i*10.
std::shared_ptr<VideoClip> FourFrames() {
    std::vector<std::shared_ptr<const PixelImage>> frames;
    // The levels are 0, 10, 20 and 30, which the presentation test reads back as frame number
    // times ten.
    for (int i = 0; i < 4; ++i) frames.push_back(std::make_shared<const PixelImage>(Flat(2, 2, static_cast<uint8_t>(i * 10))));
    return VideoClip::FromFrames(std::move(frames), 4);
}

// Members are initialised in the order written: the engine has to exist before the object, and the
// object before its components.
struct VideoTest : ::testing::Test {
    Engine engine;
    SceneObject& screen = engine.CreateObject("Screen");
    Image& image = screen.AddComponent<Image>();
    VideoPlayer& player = screen.AddComponent<VideoPlayer>();
};

TEST_F(VideoTest, KeepsTimeLoopsAndPauses) {
    struct Case {
        const char* label;
        bool loop;
        // The codes are told apart by exact comparison, which works because they are whole numbers
        // written as literals.
        std::vector<double> moves;  // clip seconds per advance; -1 pauses, 0 plays again, -2 stops
        double time;
        // The frame is the time times four, rounded down and held to the last one: 0.6 s gives
        // 2.4, so frame 2, while 1.0 s stays at 3.
        int64_t frame;
        bool playing;
        // How often the end was passed. A single move of 2.5 s crosses it twice and leaves 0.5 s
        // in the third pass.
        int loopPoints;
    };
    const Case cases[] = {
        {"inside the clip", true, {0.3, 0.3}, 0.6, 2, true, 0},
        {"a loop carries the rest on", true, {0.75, 0.5}, 0.25, 1, true, 1},
        {"one frame jumping over two passes", true, {2.5}, 0.5, 2, true, 2},
        {"without loop it stays on the last frame", false, {0.75, 0.5}, 1.0, 3, false, 1},
        {"playing again after the end starts over", false, {2, 0, 0.25}, 0.25, 1, true, 1},
        {"paused time does not move", true, {0.3, -1, 5, 0, 0.3}, 0.6, 2, true, 0},
        {"stop goes back to the start", true, {0.6, -2, 5}, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        // The player is shared by the cases, so it is stopped first to drop the time and pause
        // state of the one before.
        player.Stop();
        player.SetClip(FourFrames());
        player.SetLooping(c.loop);
        int loopPoints = 0;
        // The handler refers to a counter local to this pass of the loop, so it has to be removed
        // before the pass ends.
        const EventToken token = player.loopPointReached.Add([&](VideoPlayer&) { ++loopPoints; });
        player.Play();
        for (double move : c.moves) {
            if (move == -1) player.Pause();
            else if (move == -2) player.Stop();
            else if (move == 0) player.Play();
            else player.Advance(move);
        }
        EXPECT_NEAR(player.Time(), c.time, 1e-9) << c.label;
        EXPECT_EQ(player.FrameIndex(), c.frame) << c.label;
        EXPECT_EQ(player.IsPlaying(), c.playing) << c.label;
        EXPECT_EQ(loopPoints, c.loopPoints) << c.label;
        player.loopPointReached.Remove(token);
    }
}

TEST_F(VideoTest, FollowsTheTimeScaleAndDrawsOnlyWhenAskedToPresent) {
    player.SetClip(FourFrames());
    player.SetTargetImage(&image);
    engine.Step();  // plays on awake
    ASSERT_TRUE(player.IsPlaying());
    Time::SetScale(0);
    // Time is read after the first step, as that step may already have advanced the clip; later
    // checks are relative to it.
    const double held = player.Time();
    engine.Step(30);
    EXPECT_EQ(player.Time(), held);
    // The time scale is set through a static call, not on the engine, so it is put back before
    // playing on.
    Time::SetScale(1);
    engine.Step(30);  // half a second
    EXPECT_NEAR(player.Time(), held + 0.5, 1e-4);
    // Headless: time only, no pictures decoded or shown.
    EXPECT_EQ(image.Picture(), nullptr);
    EXPECT_EQ(player.PresentedFrame(), -1);

    player.SetPresentWithoutWindow(true);
    // 0.8 s * 4 frames a second = 3.2, so frame 3 with grey 30. The picture is expected at once,
    // without a step.
    player.SetTime(0.8);
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_EQ(player.PresentedFrame(), 3);
    EXPECT_EQ(image.Picture()->At(0, 0).r, 30);
    player.Pause();
    engine.Step(10);
    EXPECT_EQ(image.Picture()->At(0, 0).r, 30);  // a paused player keeps its picture
    player.Play();
    engine.Step(30);  // past the end, into the next pass
    // Half a second on from 0.8 s is about 0.3 s into the next pass. Comparing with FrameIndex
    // checks that picture and time agree without fixing the frame number here.
    EXPECT_EQ(player.PresentedFrame(), player.FrameIndex());
    EXPECT_EQ(image.Picture()->At(0, 0).r, player.FrameIndex() * 10);
    player.Stop();
    EXPECT_EQ(image.Picture(), nullptr);  // the screen shows its own sprite again
    player.Pause();  // cued: the first frame, waiting
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_EQ(image.Picture()->At(0, 0).r, 0);
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(player.IsPlaying());
}

// Clips read from a folder of PNG frames under a content root of their own.
class VideoContentTest : public ::testing::Test {
protected:
    // The folder member is already constructed when this body runs, so its path can be used.
    VideoContentTest() { Resources::SetRoot(m_folder.Path()); }
    // Runs before the folder member is destroyed, so the content root does not outlive the
    // directory it points to.
    ~VideoContentTest() override { Resources::SetRoot({}); }

    std::filesystem::path Frames(const std::string& folder) { return m_folder.Path() / "Resources" / folder; }
    void WriteFrame(const std::string& folder, const std::string& name, const PixelImage& picture) {
        std::filesystem::create_directories(Frames(folder));
        // A failed assertion here leaves only this helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(picture.WritePng(Frames(folder) / name));
    }
    // Fills a clip from JSON in the way content is loaded. On failure it returns null and puts the
    // first error in the out parameter; on success error is left as it was.
    std::shared_ptr<VideoClip> Read(const nlohmann::json& fields, std::string& error) {
        auto clip = std::make_shared<VideoClip>();
        std::vector<std::string> errors;
        // The last argument is a label for messages and no such file is written; the error test
        // looks for it in each message.
        Fields reader = Fields::Reader(fields, errors, nullptr, "Video/Clip.json");
        clip->Reflect(reader);
        if (!reader.Finish()) {
            error = errors.empty() ? "?" : errors.front();
            return nullptr;
        }
        return clip;
    }

    test_support::TempFolder m_folder;
    Engine engine;
    LogCapture log;
};

TEST_F(VideoContentTest, ReadsFramesInNameOrderAndDecodesThemWhenAsked) {
    // Frames are written out of order, so reading them in creation order would fail the grey
    // checks below.
    WriteFrame("Video/Pump", "frame_002.png", Flat(4, 2, 200));
    WriteFrame("Video/Pump", "frame_000.png", Flat(4, 2, 0));
    WriteFrame("Video/Pump", "frame_001.png", Flat(4, 2, 100));
    std::ofstream(Frames("Video/Pump") / "notes.txt") << "not a frame";
    std::string error;
    auto clip = Read({{"m_frames", "Video/Pump"}, {"m_frameRate", 12}}, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->FrameCount(), 3u);
    // Three frames at 12 a second last 0.25 s.
    EXPECT_DOUBLE_EQ(clip->Length(), 0.25);
    EXPECT_EQ(clip->Width(), 4);
    EXPECT_EQ(clip->Height(), 2);
    for (int i = 0; i < 3; ++i) {
        auto frame = clip->Frame(static_cast<size_t>(i));
        ASSERT_NE(frame, nullptr) << i;
        EXPECT_EQ(frame->At(1, 1).r, i * 100) << i;
    }
    // Equal pointers, not just equal pixels, show that both calls return the same decoded picture.
    EXPECT_EQ(clip->Frame(9), clip->Frame(2));  // clamped to the last frame, decoded once

    // A frame spoilt after reading is said once and shows nothing; read
    // again, the clip is refused.
    auto early = Read({{"m_frames", "Video/Pump"}, {"m_frameRate", 12}}, error);
    ASSERT_TRUE(early) << error;
    // The first clip has already decoded frame 0, so a second one that has read the folder but
    // decoded nothing is needed to meet the damaged file.
    std::ofstream(Frames("Video/Pump") / "frame_000.png", std::ios::trunc) << "spoilt";
    EXPECT_EQ(early->Frame(0), nullptr);
    // Asked twice on purpose: the count below must still find one log line.
    EXPECT_EQ(early->Frame(0), nullptr);
    size_t said = 0;
    for (const auto& line : log.Lines()) said += line.message.find("frame_000.png does not decode") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_FALSE(Read({{"m_frames", "Video/Pump"}, {"m_frameRate", 12}}, error));
    EXPECT_NE(error.find("frame_000.png is not a PNG picture"), std::string::npos) << error;
}

TEST_F(VideoContentTest, BadClipsAreLoadErrorsNamingTheFile) {
    WriteFrame("Video/Mixed", "a.png", Flat(4, 4, 0));
    WriteFrame("Video/Mixed", "b.png", Flat(2, 2, 0));
    std::filesystem::create_directories(Frames("Video/Empty"));
    // Each pair holds the clip's fields and a fragment of the expected message. Read reports just
    // the first error, so the mixed folder with rate 0 also shows that the rate complaint comes
    // before the one about sizes.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{"m_frames", "Video/Missing"}, {"m_frameRate", 12}}, "no folder"},
        {{{"m_frames", "Video/Empty"}, {"m_frameRate", 12}}, "no PNG frames"},
        {{{"m_frames", "Video/Mixed"}, {"m_frameRate", 12}}, "b.png is 2x2, the first is 4x4"},
        {{{"m_frames", "Video/Mixed"}, {"m_frameRate", 0}}, "m_frameRate"},
        {{{"m_frames", "../outside"}, {"m_frameRate", 12}}, "refused"},
        {{{"m_frameRate", 12}}, "needs the folder"},
    };
    for (const auto& [fields, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(Read(fields, error)) << fields.dump();
        EXPECT_NE(error.find("Video/Clip.json"), std::string::npos) << error;
        EXPECT_NE(error.find(fragment), std::string::npos) << fields.dump() << " -> " << error;
    }
}

}  // namespace
