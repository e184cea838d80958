// The shipped game played in-process by the bot through the finger alone:
// boot, main scene, the first level's stage to the truck driving off, and on
// through the level's reward pop-ups to the next level.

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
#include "game/player/player_hard_hat.h"
#include "game/register_types.h"
#include "game_settings/register_types.h"
#include "core_framework/startup/startup_modules.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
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

TEST_F(BotPlayTest, TheLevelsRewardsShowAndTheBotTapsOnToTheNextLevel) {
    // The shipped settings document (the embedded copy) turns the rewards on.
    BRGameSettings::RegisterGameSettingsModules(engine->GetSubsystem<BRCore::StartupModules>());
    ASSERT_TRUE(engine->GetSubsystem<engine::SceneManager>().LoadScene("Boot"));
    OilField::BotPlayer bot(7);
    OilField::PlayReport report(lines);
    bool rewardShown = false;
    for (int frame = 0; frame < 30000 && report.Intros() < 2; ++frame) {
        bot.Step(*engine);
        engine->Step();
        report.Observe(*engine);
        rewardShown = rewardShown || BRGameplay::PopUpProgressReward::IsShowing();
    }
    const std::string said = lines.str();
    ASSERT_EQ(report.Intros(), 2) << said << "bot: " << OilField::BotPlayer::GoalName(bot.CurrentGoal());
    EXPECT_TRUE(rewardShown);
    // The shipped settings: the first level adds 50 % towards the second hard
    // hat (the first is worn from the start) and gives one prize-box key.
    EXPECT_NE(said.find("progress reward: hardhat_orange at 50%"), std::string::npos) << said;
    EXPECT_LT(said.find("level complete: level 1"), said.find("progress reward"));
    EXPECT_LT(said.find("progress reward"), said.find("level 2 stage 1"));
    EXPECT_EQ(BRGameplay::PrizeManager::Instance()->GetKeyCount(), 1);
    auto* hat = engine->FindFirst<OilField::PlayerHardHat>();
    ASSERT_NE(hat, nullptr);
    EXPECT_NE(hat->Worn(), nullptr);  // the default hard hat in place of the cap
}

}  // namespace
