/*
 * Checks how a capture scene obeys the finger: holding runs animators, timeline and video, letting
 * go stops them, and completion ends the control. Looping() and CaptureScene build a small scene
 * in code, and a table of cases plays steps against it. Touches and completion are sent as static
 * events, and waiting steps the engine frame by frame. After its steps each case compares the end
 * state of the player, the hint and the completion screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/ui/ui_animator.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/image.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "game/capture/cpi_animation_player.h"
#include "game/capture/cpi_canvas.h"
#include "game/capture/cpi_completed_event.h"
#include "game/capture/cpi_ftue.h"
#include "gameplay_toolkit/input/touch_area.h"

namespace {

using namespace OilField;
using BRGameplay::TouchArea;

// Builds a controller with one layer whose states loop every half second, so an animator does not
// run out of clip during a wait and its speed is the thing to watch.
engine::AnimatorController Looping(std::vector<const char*> states) {
    engine::AnimatorController c;
    engine::AnimatorLayer layer;
    layer.name = "Base";
    for (const char* name : states) {
        engine::AnimatorState s;
        s.name = name;
        s.clip.name = name;
        s.clip.length = 0.5f;
        s.clip.loop = true;
        layer.states.push_back(s);
    }
    c.layers.push_back(layer);
    return c;
}

// A capture scene made in code: a pump and a windmill (animators), a
// screen (video) and, when asked, a director (timeline) under "World",
// which the animation player drives; a hint and a canvas with its
// completion screen beside it.
struct CaptureScene {
    engine::Engine engine;
    engine::SceneObject& holder = engine.CreateObject("Capture");
    engine::SceneObject& world = engine.CreateObject("World");
    std::vector<engine::Animator*> animators;
    engine::TimelinePlayer* director = nullptr;
    engine::VideoPlayer* video = nullptr;
    engine::SceneObject* hint = nullptr;
    BRCore::UI::UIAnimator* hintAnimator = nullptr;
    engine::SceneObject* completion = nullptr;
    CPIAnimationPlayer* player = nullptr;

    CaptureScene(bool withTimeline, float scaleBeforeCreation) {
        // Set before the player exists, so a case can show that creation itself brings the scale
        // back to 1.
        engine.GetTime().SetScale(scaleBeforeCreation);
        // Kept inactive until the player has its objects and stop time; activating it at the end
        // is the moment of creation.
        holder.SetActive(false);
        for (const char* name : {"Pump", "Windmill"}) {
            auto& a = engine.CreateObject(name, &world.GetTransform()).AddComponent<engine::Animator>();
            a.SetController(Looping({"Run"}));
            animators.push_back(&a);
        }
        engine::SceneObject& screen = engine.CreateObject("Screen", &world.GetTransform());
        screen.AddComponent<engine::Image>();
        video = &screen.AddComponent<engine::VideoPlayer>();
        // Off here and for the director below, so anything found playing was started by the
        // player.
        video->SetPlayOnAwake(false);
        std::vector<std::shared_ptr<const engine::PixelImage>> frames(4, std::make_shared<const engine::PixelImage>());
        video->SetClip(engine::VideoClip::FromFrames(frames, 4));
        if (withTimeline) {
            engine::SceneObject& d = engine.CreateObject("Director", &world.GetTransform());
            director = &d.AddComponent<engine::TimelinePlayer>();
            director->SetPlayOnAwake(false);
            auto timeline = std::make_shared<engine::TimelineAsset>();
            // 60 s is far longer than any case runs, so the timeline cannot reach its end and
            // leave PLAYING by itself.
            timeline->duration = 60;
            director->SetTimeline(timeline);
        }
        // Made outside "World" although it has an animator too. The player must not pick it up,
        // which the count of two animators confirms.
        hint = &engine.CreateObject("Hint");
        hint->AddComponent<engine::Animator>().SetController(Looping({CPIFTUE::ANIM_CPI_FTUE_IN, CPIFTUE::ANIM_CPI_FTUE_OUT}));
        hintAnimator = &hint->AddComponent<BRCore::UI::UIAnimator>();
        hintAnimator->AddState(CPIFTUE::ANIM_CPI_FTUE_IN);
        hintAnimator->AddState(CPIFTUE::ANIM_CPI_FTUE_OUT);
        hint->AddComponent<CPIFTUE>();
        engine::SceneObject& canvas = engine.CreateObject("Canvas");
        // Inactive until it knows its completion screen, for the same reason as the holder.
        canvas.SetActive(false);
        completion = &engine.CreateObject("Complete", &canvas.GetTransform());
        canvas.AddComponent<CPICanvas>().SetLevelCompleteScreen(completion);
        canvas.SetActive(true);

        player = &holder.AddComponent<CPIAnimationPlayer>();
        player->SetGameObjects({engine::Ref<engine::SceneObject>(&world)});
        // The length of a ramp, so the speed is expected at one half after 0.25 s.
        player->SetPlayStopTime(0.5f);
        holder.SetActive(true);  // created now
    }
};

TEST(CPIAnimationPlayer, HoldsReleasesRampsAndCompletionFollowTheFinger) {
    enum Kind { HOLD, RELEASE, COMPLETE, WAIT, FORCE_SCALE, EXPECT };
    struct Step {
        Kind kind;
        float value = 0;   // WAIT: seconds of frames; FORCE_SCALE: the scale; EXPECT: animator speed
        float scale = -1;  // EXPECT: time scale (-1: not checked)
    };
    struct Case {
        const char* label;
        bool withTimeline;
        std::vector<Step> steps;
        // Empty for cases without a director. It stays PLAYING after a release as well: the time
        // scale of 0 holds the timeline still, not a change of its state.
        std::optional<engine::TimelineState> director;  // at the end
        bool videoPlaying;
        bool touchesObeyed;
        bool hintShown;
        // Null means the state is not compared, as in the completion case, where the hint is
        // hidden.
        const char* hintState;
        bool completionShown;
        bool scaleNeverLeftOne;  // checked after every frame when true
        // Only the first case sets it. Its first EXPECT comes before any frame and already wants
        // scale 1, so the reset from 0.25 has to happen at creation.
        float scaleBeforeCreation = 1;
    };
    const float HALF = 0.5f;
    // Waits of 0.25 s and 0.27 s are 15 and 16 frames. With a ramp of 0.5 s, or 30 frames, the
    // first lands on the half-way value and the second one frame past the end, where the value
    // must hold at 0 or 1.
    const Case cases[] = {
        {"at creation everything stands still, time scale 1", true,
         {{EXPECT, 0, 1}, {WAIT, 0.1f}, {EXPECT, 0, 1}},
         engine::TimelineState::STOPPED, false, true, true, CPIFTUE::ANIM_CPI_FTUE_IN, false, true, 0.25f},
        {"the first hold starts the timelines without a time-scale ramp", true,
         {{WAIT, 0.1f}, {HOLD}, {WAIT, 0.25f}, {EXPECT, HALF, 1}, {WAIT, 0.3f}, {EXPECT, 1, 1}, {WAIT, 1}},
         engine::TimelineState::PLAYING, true, true, true, CPIFTUE::ANIM_CPI_FTUE_OUT, false, true},
        {"the first release then ramps the time scale from 1 to 0", true,
         {{HOLD}, {WAIT, 1}, {RELEASE}, {WAIT, 0.25f}, {EXPECT, HALF, HALF}, {WAIT, 0.27f}, {EXPECT, 0, 0}},
         engine::TimelineState::PLAYING, false, true, true, CPIFTUE::ANIM_CPI_FTUE_IN, false, false},
        {"a later hold ramps the time scale back from 0 to 1", true,
         {{HOLD}, {WAIT, 1}, {RELEASE}, {WAIT, 1}, {HOLD}, {WAIT, 0.25f}, {EXPECT, HALF, HALF}, {WAIT, 0.27f},
          {EXPECT, 1, 1}},
         engine::TimelineState::PLAYING, true, true, true, CPIFTUE::ANIM_CPI_FTUE_OUT, false, false},
        {"without timeline players the time scale never changes", false,
         {{HOLD}, {WAIT, 1}, {RELEASE}, {WAIT, 1}, {HOLD}, {WAIT, 1}, {RELEASE}, {WAIT, 1}, {EXPECT, 0, 1}},
         std::nullopt, false, true, true, CPIFTUE::ANIM_CPI_FTUE_IN, false, true},
        {"a release reaches speed 0 after 0.5 s of real time under time scale 0", false,
         {{HOLD}, {WAIT, 1}, {RELEASE}, {FORCE_SCALE, 0}, {WAIT, 0.25f}, {EXPECT, HALF, 0}, {WAIT, 0.27f},
          {EXPECT, 0, 0}},
         std::nullopt, false, true, true, CPIFTUE::ANIM_CPI_FTUE_IN, false, false},
        {"after the completion event touches change nothing", true,
         {{HOLD}, {WAIT, 1}, {COMPLETE}, {RELEASE}, {WAIT, 1}, {HOLD}, {RELEASE}, {WAIT, 1}, {EXPECT, 1, 1}},
         engine::TimelineState::PLAYING, true, false, false, nullptr, true, true},
    };
    engine::LogCapture quiet;
    for (const Case& c : cases) {
        // Local to the loop body, so the scene of one case is destroyed before the next is built
        // and the static events find no player left over.
        CaptureScene scene(c.withTimeline, c.scaleBeforeCreation);
        engine::FrameTime& time = scene.engine.GetTime();
        // Looked at after each waited frame, because a ramp that left 1 and came back between two
        // EXPECT steps would go unseen otherwise.
        bool scaleLeftOne = false;
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case HOLD: TouchArea::SendInputEvent(TouchArea::PressType::DOWN); break;
                case RELEASE: TouchArea::SendInputEvent(TouchArea::PressType::UP); break;
                case COMPLETE: CPICompletedEvent::SendLevelCompleteEvent(); break;
                // Stops game time from outside while the release ramp runs. The animators must
                // still reach 0 in 0.5 s of frames, which works only if the ramp counts unscaled
                // time.
                case FORCE_SCALE: time.SetScale(s.value); break;
                case WAIT:
                    // Adding 0.5 before the cut rounds to the nearest frame: 0.27 s gives 16.7,
                    // cut to 16.
                    for (int f = 0; f < static_cast<int>(s.value * 60 + 0.5f); ++f) {
                        scene.engine.Step();
                        scaleLeftOne = scaleLeftOne || time.Scale() != 1;
                    }
                    break;
                case EXPECT:
                    // Both animators must have the same speed. The pointer difference in the
                    // message is the index of the step in its case, since one case has several
                    // EXPECT steps.
                    for (engine::Animator* a : scene.animators)
                        EXPECT_NEAR(a->Speed(), s.value, 0.02f) << c.label << ", step " << (&s - c.steps.data());
                    // A negative scale, the default, skips the check.
                    if (s.scale >= 0) {
                        EXPECT_NEAR(time.Scale(), s.scale, 0.02f) << c.label << ", step " << (&s - c.steps.data());
                    }
                    break;
            }
        }
        if (c.director) {
            ASSERT_NE(scene.director, nullptr);
            EXPECT_EQ(scene.director->State(), *c.director) << c.label;
        }
        EXPECT_EQ(scene.video->IsPlaying(), c.videoPlaying) << c.label;
        // Touches are ignored after completion because the player is disabled, so this flag stands
        // for whether they are obeyed.
        EXPECT_EQ(scene.player->IsEnabled(), c.touchesObeyed) << c.label;
        EXPECT_EQ(scene.hint->ActiveSelf(), c.hintShown) << c.label;
        if (c.hintState) {
            EXPECT_EQ(scene.hintAnimator->GetCurrentAnim(), c.hintState) << c.label;
        }
        EXPECT_EQ(scene.completion->ActiveSelf(), c.completionShown) << c.label;
        if (c.scaleNeverLeftOne) {
            EXPECT_FALSE(scaleLeftOne) << c.label;
        }
        // The player found what it drives, in order, and nothing else.
        EXPECT_EQ(scene.player->Animators().size(), 2u) << c.label;
        // A scene without a director must give an empty list, which is the condition under which
        // the time scale is left alone.
        EXPECT_EQ(scene.player->Directors().size(), c.withTimeline ? 1u : 0u) << c.label;
        EXPECT_EQ(scene.player->Videos().size(), 1u) << c.label;
    }
}

}  // namespace
