/*
 * Checks a set of small widgets: timers, a text writer, time stoppers, camera fitting and a frame
 * rate counter. Most tests add the widget to a fresh object, step the fixture's engine in 1/60 s
 * frames and compare what was shown or logged. The camera tests need no frames, as they call the
 * fitting code directly and recompute the expected geometry. The audio umbrella, time scale and
 * test clock are static state outside the fixture, so the tests bring them back to normal before
 * they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "engine/ui/display.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/widgets/camera_auto_fit.h"
#include "gameplay_toolkit/widgets/camera_utils.h"
#include "gameplay_toolkit/widgets/frame_counter_widget.h"
#include "gameplay_toolkit/widgets/small_behaviours.h"
#include "gameplay_toolkit/widgets/text_writer.h"
#include "gameplay_toolkit/widgets/timer_widget.h"

using namespace BRGameplay;

namespace {

struct Widgets : ::testing::Test {
    engine::Engine engine;  // 1/60 s frames
    std::vector<std::string> log;
};

TEST_F(Widgets, CountDownRaisesActionsAsTheShownSecondFalls) {
    engine::SceneObject& o = engine.CreateObject("timer");
    auto& label = o.AddComponent<engine::TextLabel>();
    auto& timer = o.AddComponent<TimerWidget>();
    timer.SetDisplay(&label);
    timer.SetFormat(TimerWidget::Format::SECONDS);
    // The label text is logged with the action to show that the display already holds the new
    // second when the action runs. The actions are added in the opposite order to the one they
    // fire in.
    timer.AddTimeAction(1, [&] { log.push_back("1@" + label.Text()); });
    timer.AddTimeAction(2, [&] { log.push_back("2@" + label.Text()); });
    int finished = 0;
    timer.StartCountDown(3, [&] { ++finished; });
    // 200 frames are about 3.3 seconds, so the timer is also seen to stay at 0 and finish once
    // after its end.
    engine.Step(200);
    // Shown seconds: 2 from the first frame, then 1, then 0.
    EXPECT_EQ(log, (std::vector<std::string>{"2@2", "1@1"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTime(), 0);
}

TEST_F(Widgets, CountUpRaisesActionsSmallestFirstWhenTheirSecondComes) {
    engine::SceneObject& o = engine.CreateObject("timer");
    auto& timer = o.AddComponent<TimerWidget>();
    std::vector<std::pair<int, int>> fired;  // (action, frame)
    int frame = 0;
    timer.AddTimeAction(2, [&] { fired.push_back({2, frame}); });
    timer.AddTimeAction(1, [&] { fired.push_back({1, frame}); });
    timer.StartTimer();
    // Uses the outer variable, which the actions captured by reference, so an action records the
    // frame it fired in. The actions for seconds 1 and 2 are due near frames 60 and 120.
    for (frame = 1; frame <= 150; ++frame) engine.Step();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, 1);
    EXPECT_NEAR(fired[0].second, 60, 1);
    EXPECT_EQ(fired[1].first, 2);
    EXPECT_NEAR(fired[1].second, 120, 1);
    EXPECT_EQ(TimerWidget::ActionTime(), 2);
}

// Fractions are cut off, not rounded: 59.99 shows 00:59. Minutes do not roll over into hours, so
// 3600 shows 60:00. The plus-one format adds 1 after the cut, so 7.9 becomes 7 and then 8.
TEST(TimerFormat, ShownTimeByFormat) {
    struct Case {
        float seconds;
        TimerWidget::Format format;
        const char* text;
    } cases[] = {
        {125.4f, TimerWidget::Format::MINUTES_SECONDS, "02:05"},
        {59.99f, TimerWidget::Format::MINUTES_SECONDS, "00:59"},
        {3600, TimerWidget::Format::MINUTES_SECONDS, "60:00"},
        {7.9f, TimerWidget::Format::SECONDS, "7"},
        {7.9f, TimerWidget::Format::SECONDS_PLUS_1, "8"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimerWidget::FormatTime(c.seconds, c.format), c.text) << c.seconds;
}

struct Talk : BRCore::IAudioManager {
    int talks = 0;
    // Adds 1 when the clip is "Talk" and 0 for other clips.
    void Play(const std::string& clip, float, bool, bool, BRCore::Callback, int, float) override { talks += clip == "Talk"; }
    void PlayOneShot(const std::string&, float, int, float) override {}
    void SetChannelVolumeInTime(int, float, float) override {}
    void Stop(int) override {}
    std::vector<std::string> AudioSoundList() const override { return {}; }
    bool SFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
};

TEST_F(Widgets, TextWriterTypesTagsWholeAndTalksOnEverySecondCharacter) {
    Talk audio;
    BRCore::Umbrella::InitialiseAudioUmbrella(&audio);
    engine::SceneObject& o = engine.CreateObject("writer");
    auto& label = o.AddComponent<engine::TextLabel>();
    auto& writer = o.AddComponent<TextWriter>();
    writer.SetSound(true);
    int done = 0;
    // The first step is shown within this call, and with a time of 0 the next ones follow one per
    // frame.
    writer.SetText("a<b>bc</b>d", 0, [&] { ++done; });  // three steps: "a", "<b>bc</b>", "d"
    EXPECT_EQ(label.Text(), "a");
    engine.Step();
    EXPECT_EQ(label.Text(), "a<b>bc</b>");
    engine.Step(3);
    EXPECT_EQ(label.Text(), "a<b>bc</b>d");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(audio.talks, 2);  // first and third step
    EXPECT_TRUE(writer.Sound()) << "the writer's sound setting is left as it was";
    writer.SetText("xyz", 0);
    engine.Step(5);
    // "x" and "z" talk, which makes 2 + 2. If the alternation ran on from the three steps before,
    // only "y" would talk and the total would be 3.
    EXPECT_EQ(audio.talks, 4) << "the next message talks again from its first character";

    // No frame is stepped after this, so the full text can only come from FinishMessage.
    writer.SetText("long message", 1.0f);
    writer.FinishMessage();
    EXPECT_EQ(label.Text(), "long message");
    EXPECT_FALSE(writer.IsTyping());
    // The umbrella still points to the local audio object, so it is reset before that goes out of
    // scope.
    BRCore::Umbrella::Reset();
}

TEST_F(Widgets, NestedTimeStoppersRestoreTimeWhenTheLastGoes) {
    engine::SceneObject& a = engine.CreateObject("a");
    a.AddComponent<TimeStopper>();
    engine::SceneObject& b = engine.CreateObject("b");
    b.AddComponent<TimeStopper>();
    engine.Destroy(a);
    engine.Step(2);
    // The second stopper still holds time at 0, so removing the first must not restart it.
    EXPECT_EQ(engine::Time::Scale(), 0);
    engine.Destroy(b);
    engine.Step();
    EXPECT_EQ(engine::Time::Scale(), 1);
}

TEST_F(Widgets, CameraFitKeepsThePaddedBoxInsideTheView) {
    engine::SceneObject& o = engine.CreateObject("camera");
    auto& camera = o.AddComponent<engine::Camera>();
    camera.SetFieldOfView(60);
    // The tilt makes the camera's up differ from the world's, so the checks below have to measure
    // along the camera's own axes.
    o.GetTransform().SetRotation(engine::Quaternion::Euler(30, 0, 0));
    struct Case {
        const char* name;
        float aspect;
        engine::Vector3 size;
    } cases[] = {
        {"wide box on a portrait screen", 0.5f, {20, 2, 2}},
        {"tall box", 0.5f, {2, 20, 2}},
        {"wide box on a landscape screen", 2.0f, {20, 2, 2}},
    };
    for (const Case& c : cases) {
        camera.SetAspect(c.aspect);
        const engine::Bounds box = engine::Bounds::FromCentreSize({3, 0, 5}, c.size);
        CameraUtils::MoveToPositionToRenderBounds(camera, 1, box);
        // The padded box's extreme edge sits on the viewport's edge along the
        // limiting axis: the fit is tight, not too far and not clipped.
        const float halfW = c.size.x / 2 + 1, halfH = c.size.y / 2 + 1;
        const float d = CameraUtils::DistanceToRenderBounds(camera, 1, box);
        const float tanV = std::tan(30 * engine::Mathf::DEG2RAD);
        // The farther of the two distances wins, since it fits both axes. For the wide box at
        // aspect 0.5, the width needs 11 / (0.577 * 0.5), about 38.1, and the height 2 / 0.577,
        // about 3.5, so the width decides.
        EXPECT_NEAR(d, std::max(halfW / (tanV * c.aspect), halfH / tanV), 1e-3f) << c.name;
        const engine::Vector3 right = o.GetTransform().Right(), up = o.GetTransform().Up();
        // Viewport coordinates run from 0 to 1, so 1 is the right or top edge. Both points lie in
        // the plane through the box's centre, where the distance is measured.
        const engine::Vector3 vx = camera.WorldToViewportPoint(box.centre + right * halfW);
        const engine::Vector3 vy = camera.WorldToViewportPoint(box.centre + up * halfH);
        EXPECT_LE(vx.x, 1 + 1e-4f) << c.name;
        EXPECT_LE(vy.y, 1 + 1e-4f) << c.name;
        EXPECT_TRUE(std::abs(vx.x - 1) < 1e-3f || std::abs(vy.y - 1) < 1e-3f) << c.name;
    }
}

TEST_F(Widgets, AutoFitLetterboxesToTheDesignShape) {
    struct Case {
        int width, height;
        bool barsLeftAndRight;
    } cases[] = {
        {1080, 1920, true},   // a hair wider than the design
        {1080, 2340, false},  // a tall phone: bars above and below
        {1920, 1080, true},
    };
    engine::SceneObject& o = engine.CreateObject("camera");
    auto& camera = o.AddComponent<engine::Camera>();
    auto& fit = o.AddComponent<CameraAutoFit>();
    for (const Case& c : cases) {
        engine::DisplayProfile p;
        p.width = c.width;
        p.height = c.height;
        engine.GetSubsystem<engine::Display>().SetProfile(p);
        fit.Fit();
        // Below 1 the screen is narrower than the design: the view keeps its full width and is
        // centred vertically, so r = 0.8 gives a height of 0.8 starting at 0.1. Above 1 the width
        // shrinks instead, so r = 1.25 gives a width of 0.8 starting at 0.1.
        const float r = (static_cast<float>(c.width) / c.height) / CameraAutoFit::DESIGN_ASPECT;
        const engine::Rect expected = r < 1 ? engine::Rect{0, (1 - r) / 2, 1, r} : engine::Rect{(1 - 1 / r) / 2, 0, 1 / r, 1};
        const engine::Rect v = camera.ViewportRect();
        EXPECT_NEAR(v.x, expected.x, 1e-5f);
        EXPECT_NEAR(v.y, expected.y, 1e-5f);
        EXPECT_NEAR(v.width, expected.width, 1e-5f);
        EXPECT_NEAR(v.height, expected.height, 1e-5f);
        EXPECT_EQ(v.width < 1, c.barsLeftAndRight) << c.width << "x" << c.height;
    }
}

TEST_F(Widgets, FrameCounterAveragesWallClockRates) {
    // Set before the counter exists, so the first frame is measured from this time and already
    // gives a sample.
    engine::Clock::SetForTesting(1'000'000);
    engine::SceneObject& o = engine.CreateObject("fps");
    auto& label = o.AddComponent<engine::TextLabel>();
    auto& counter = o.AddComponent<FrameCounterWidget>();
    for (int ms : {20, 20, 40, 40}) {
        engine::Clock::SetForTesting(engine::Clock::NowMs() + ms);
        engine.Step();
    }
    // The rates are averaged, not the frame times: four frames in 120 ms would otherwise give
    // 33.3.
    EXPECT_EQ(label.Text(), "FPS: 37.5");  // (50 + 50 + 25 + 25) / 4
    engine.Step();                        // no time passed: no sample
    EXPECT_EQ(counter.Samples().size(), 4u);
    // Forty equal frames push out the four older samples, so the average becomes exactly 1000 / 16
    // = 62.5.
    for (int i = 0; i < 40; ++i) {
        engine::Clock::SetForTesting(engine::Clock::NowMs() + 16);
        engine.Step();
    }
    EXPECT_EQ(counter.Samples().size(), FrameCounterWidget::MAX_SAMPLES);
    EXPECT_EQ(label.Text(), "FPS: 62.5");
    EXPECT_EQ(FrameCounterWidget::FormatRate(0.5f), ".5");
    // The clock is shared by the whole process and would otherwise stay frozen for later tests.
    engine::Clock::ResetToSystem();
}

}  // namespace
