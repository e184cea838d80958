/*
 * Runs fades of a widget that drives a canvas group's alpha together with a background colour, and
 * checks their timing, end state and callbacks. The fixture leaves the widget fully faded in, so
 * the tests begin at alpha 1 on an active object. A fade takes its first step inside the Fade call
 * and the rest as the engine steps, which is why the progress expected below is one frame ahead of
 * the frames stepped. The callbacks share one counter, so a test with several fades either resets
 * it or reads it as a running total.
 */
#include "gameplay_toolkit/widgets/fade_widget.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

using BRGameplay::BREase;
using BRGameplay::FadeWidget;
using Action = FadeWidget::FadeAction;

namespace {

struct Fades : ::testing::Test {
    engine::Engine engine;  // 1/60 s frames
    engine::SceneObject& object = engine.CreateObject("Fader");
    engine::CanvasGroup& group = object.AddComponent<engine::CanvasGroup>();
    engine::Image& background = object.AddComponent<engine::Image>();
    FadeWidget& widget = object.AddComponent<FadeWidget>();
    int calls = 0;
    bool hiddenWhenCalled = false;

    // The start action and its time are set before the first Step, so they are in place when the
    // widget starts. Forty frames are about 667 ms, enough for the 500 ms fade to end.
    Fades() {
        widget.SetBackground(&background, engine::Colour::Black(), engine::Colour::Clear());
        widget.SetFadeTime(500);
        widget.SetFadeActionOnStart(Action::FADE_IN);
        engine.Step(40);  // faded in at start
    }
    FadeWidget::Callback Count() {
        // The hidden state is sampled inside the callback, because a look after the frame could
        // not tell which of the two came first.
        return [this] {
            ++calls;
            hiddenWhenCalled = !object.ActiveSelf() && group.Alpha() == 0;
        };
    }
};

TEST_F(Fades, StartActionFadesInWithTheWidgetsOwnEaseAndTime) {
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_EQ(background.GetColour(), engine::Colour::Black());
}

TEST_F(Fades, TimingOfEachAction) {
    struct Case {
        const char* name;
        Action action;
        int timeMs;
        int framesToCallback;  // -1: never
        bool activeAfter;
        float alphaAfter;
    } cases[] = {
        {"fade out, time 0: end value at once, done the next frame", Action::FADE_OUT, 0, 1, false, 0},
        {"fade in, time 0", Action::FADE_IN, 0, 1, true, 1},
        {"fade out over 100 ms: the step after six frames", Action::FADE_OUT, 100, 7, false, 0},
        {"nothing: hidden at once, never called back", Action::NOTHING, 0, -1, false, 0},
    };
    for (const Case& c : cases) {
        // Undoes the previous case, which may have left the object hidden. Its callback is empty,
        // so it cannot add to the counter.
        widget.Fade(Action::FADE_IN, {}, BREase::LINEAR, 0);
        engine.Step(2);
        calls = 0;
        hiddenWhenCalled = false;
        widget.Fade(c.action, Count(), BREase::LINEAR, c.timeMs);
        int frame = 0;
        // The limit of 30 frames ends the loop for the action that never calls back.
        while (calls == 0 && frame < 30) {
            engine.Step();
            ++frame;
        }
        if (c.framesToCallback < 0) {
            EXPECT_EQ(calls, 0) << c.name;
        } else {
            EXPECT_EQ(calls, 1) << c.name;
            EXPECT_EQ(frame, c.framesToCallback) << c.name;
        }
        EXPECT_EQ(object.ActiveSelf(), c.activeAfter) << c.name;
        EXPECT_FLOAT_EQ(group.Alpha(), c.alphaAfter) << c.name;
        if (c.action == Action::FADE_OUT) EXPECT_TRUE(hiddenWhenCalled) << c.name << ": hidden before the callback";
        engine.Step(10);
        EXPECT_LE(calls, 1) << c.name;
    }
}

TEST_F(Fades, NoneMeansTheWidgetsOwnEaseAndANegativeTimeItsOwnTime) {
    widget.SetFadeType(BREase::IN_QUAD);
    widget.Fade(Action::FADE_OUT, {}, BREase::NONE, -1);  // 500 ms, in-quad
    engine.Step(15);
    // Sixteen frame steps (the first, at the call, counts one too) of 30:
    // in-quad gives 1 - (16/30)^2; linear would be near 0.47, a 1 s fade 0.93.
    const float p = 16.0f / 30.0f;
    // One frame more or less would give about 0.68 or 0.75 instead of 0.716, so the tolerance
    // still catches a slip of a single frame.
    EXPECT_NEAR(group.Alpha(), 1 - p * p, 0.01f);
    EXPECT_NEAR(background.GetColour().a, 1 - p * p, 0.01f);
}

TEST_F(Fades, ANewFadeReplacesTheRunningOneAndDestructionStopsIt) {
    widget.Fade(Action::FADE_OUT, Count(), BREase::LINEAR, 200);
    engine.Step(3);
    widget.Fade(Action::FADE_IN, Count(), BREase::LINEAR, 200);
    engine.Step(20);
    EXPECT_EQ(calls, 1) << "only the fade that ran to its end calls back";
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FLOAT_EQ(group.Alpha(), 1);

    widget.Fade(Action::FADE_OUT, Count(), BREase::LINEAR, 200);
    engine.Step(2);
    // Removes the widget but not its object, so the group can still be read. Two frames into a 200
    // ms fade (12 frames) the alpha is still near 0.75.
    engine.Destroy(widget);
    engine.Step(20);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(group.Alpha(), 0.5f) << "left where it was";
}

}  // namespace
