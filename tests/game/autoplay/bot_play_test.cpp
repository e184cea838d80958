// The shipped game played in-process by the bot through the finger alone:
// boot, main scene, the first level's stage to the truck driving off.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/bot_player.h"
#include "game/autoplay/play_report.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/register_types.h"
#include "tests/game/support/shipped_game.h"

namespace {

struct BotPlayTest : ::testing::Test {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    engine::MemoryPreferenceStore preferences;
    std::unique_ptr<engine::Engine> engine;
    std::ostringstream lines;

    BotPlayTest() {
        test_game::UseShippedContent(registry);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine->SetPreferences(&preferences);
        engine->GetSubsystem<engine::SceneManager>().SetRegistry(&registry);
        std::string error;
        EXPECT_TRUE(OilField::ApplyGamePhysics(*engine, &error)) << error;
    }
    ~BotPlayTest() override {
        engine.reset();
        // The finished stage's level is held until the next stage loads; this test ends before.
        test_game::ForgetShippedGame();
    }
};

TEST_F(BotPlayTest, TheFirstLevelIsPlayedToTheTruckLeaving) {
    ASSERT_TRUE(engine->GetSubsystem<engine::SceneManager>().LoadScene("Boot"));
    OilField::BotPlayer bot(7);
    OilField::PlayReport report(lines);
    int frame = 0;
    for (; frame < 20000 && report.LevelsCompleted() == 0; ++frame) {
        bot.Step(*engine);
        engine->Step();
        report.Observe(*engine);
    }
    const std::string said = lines.str();
    ASSERT_EQ(report.LevelsCompleted(), 1) << said << "bot: " << OilField::BotPlayer::GoalName(bot.CurrentGoal());
    for (const char* moment : {"level 1 stage 1 (Field_A1): intro", "drilled depositA", "built pumpA (oil pump)",
                               "connected pumpA to centralStation", "centralStation produced an oil barrel",
                               "built plantArea (distillation plant)", "plantArea produced a jerry can", "truck full",
                               "stage complete: level 1 stage 1", "level complete: level 1"})
        EXPECT_NE(said.find(moment), std::string::npos) << moment << "\n" << said;
    auto& progress = BRCore::Umbrella::GameCore()->ProgressManager();
    EXPECT_EQ(progress.GetCurrentLevel(), 1);
    EXPECT_EQ(progress.GetCurrentStage(), 0);
}

}  // namespace
