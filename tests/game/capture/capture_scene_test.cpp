/*
 * Plays the shipped capture scene from loading to its return, with no window and no real finger. A
 * driver acts before each engine step, looks at the result after it and writes what it saw into a
 * text stream. The test then searches that text for the expected moments in their order and checks
 * the state the scene came back to. The engine lives in an inner block, so it is gone before the
 * shared content set-up is undone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/timeline/timeline_player.h"
#include "game/capture/capture_driver.h"
#include "game/capture/cpi_animation_player.h"
#include "tests/game/support/shipped_game.h"

namespace {

// The shipped capture scene, played by the scripted finger the app uses
// headless: held, let go, held to the end, continued, and back again.
TEST(CaptureScene, IsPlayedToItsEndAndComesBackWhenContinued) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    test_game::UseShippedContent(registry);
    std::ostringstream lines;
    {
        // Declared before the engine that is given its address, so it is destroyed after it.
        engine::MemoryPreferenceStore preferences;
        engine::Engine engine(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine.SetPreferences(&preferences);
        engine.GetSubsystem<engine::SceneManager>().SetRegistry(&registry);
        // Catches the log from before the load, so errors raised while the scene is being built
        // are seen too.
        engine::LogCapture log;
        ASSERT_TRUE(engine.GetSubsystem<engine::SceneManager>().LoadScene("Capture"));
        for (const auto& line : log.Lines())
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;  // the scene's tracks all bind

        OilField::CaptureDriver driver(lines);
        // 3000 frames are 50 s of simulated time, an upper bound that ends a run in which the
        // driver never finishes.
        for (int frame = 0; frame < 3000 && !driver.Done(); ++frame) {
            driver.Step(engine);
            engine.Step();
            driver.Observe(engine);
        }
        const std::string said = lines.str();
        ASSERT_TRUE(driver.Done()) << said;
        // The moments in the order they happened.
        size_t at = 0;
        for (const char* moment :
             {"capture: scene ready at frame 1: 6 animators, 1 timelines, 1 videos", "capture: hold at frame",
              "capture: animators at speed 1", "capture: release at frame", "capture: time scale 0 at frame",
              "capture: animators at speed 0", "capture: hold at frame", "capture: time scale 1 at frame",
              "capture: complete at frame", "timeline at 7.2", "capture: continue tapped at frame",
              "capture: scene came back at frame"}) {
            const size_t found = said.find(moment, at);
            ASSERT_NE(found, std::string::npos) << "after offset " << at << ": " << moment << "\n" << said;
            // The next search starts where this match begins, so it may find its moment on the
            // same line but not earlier. Two equal neighbours in the list would match the same
            // text; the repeated hold has other moments between.
            at = found;
        }
        // Back at the start: standing still, the timeline not started, time running.
        auto* player = engine.FindFirst<OilField::CPIAnimationPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->IsEnabled());
        EXPECT_EQ(player->Directors().front()->State(), engine::TimelineState::STOPPED);
        EXPECT_EQ(engine.GetTime().Scale(), 1);
    }
    test_game::ForgetShippedGame();
}

}  // namespace
