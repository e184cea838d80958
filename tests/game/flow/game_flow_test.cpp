// A three-stage level of the shipped main scene played by script: the test
// stands in for the player (it starts the game on the intro) and for the
// truck (it completes the stage). The stages are bare scene roots in a copy
// of the shipped content, so only the flow runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/register_types.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/ui/screens/screen_manager.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/input/scripted_touches.h"
#include "engine/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/screens/game_screen.h"
#include "game/flow/screens/level_complete_screen.h"
#include "game/flow/screens/stage_complete_screen.h"
#include "game/flow/screens/start_screen.h"
#include "game/player/player_input.h"
#include "game/register_types.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/input/virtual_joystick.h"
#include "gameplay_toolkit/levels/scene_handler.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/register_types.h"
#include "tests/game/support/game_store.h"
#include "tests/support/bare_stages.h"
#include "tests/support/temp_folder.h"

using namespace OilField;

namespace {

struct GameFlowTest : ::testing::Test {
    test_support::TempFolder content;
    test_game::GameStore game;
    // Templates are made through the shared registry, as in the game.
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    std::vector<std::string> log;

    GameFlowTest() {
        engine::RegisterEngineTypes(registry);
        BRCore::RegisterCoreTypes(registry);
        BRServices::RegisterServiceTypes(registry);
        BRGameplay::RegisterToolkitTypes(registry);
        RegisterGameTypes(registry);
        test_support::WriteBareStages(WELLDRIVER_CONTENT_DIR, content.Path());
        engine::Resources::SetRoot(content.Path());
        engine::Resources::SetRegistry(&registry);
        game.engine.GetSubsystem<engine::SceneManager>().SetRegistry(&registry);
        GameplayEvents::IntroEvent.Add([this] {
            log.push_back("intro with " + std::to_string(StageRoots()) + " stage roots");
            GameManager::Instance()->StartGame();  // as the stage's player does
        });
        GameplayEvents::LevelComplete.Add([this] { log.push_back("LevelComplete"); });
        GameplayEvents::StageComplete.Add([this] { log.push_back("StageComplete"); });
        GameplayEvents::RestartedGame.Add([this] { log.push_back("RestartedGame"); });
    }
    ~GameFlowTest() override {
        GameplayEvents::RemoveAllListenersForTesting();
        HybridSaveManager::ReleaseLevel();
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    size_t StageRoots() {
        auto* levels = LevelManager::Instance();
        return BRGameplay::SceneHandler::Instance()->GetAllRootsForScenario(levels->LoadedScenarioKey()).size();
    }
    BRUserInterface::Screen* Top() { return BRUserInterface::ScreenManager::Instance()->GetCurrentScreen(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) game.engine.Step();
    }
    // Steps until the top screen is a T (at most `limit` frames).
    template <class T> T* WaitFor(int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (auto* t = dynamic_cast<T*>(Top())) return t;
            game.engine.Step();
        }
        return dynamic_cast<T*>(Top());
    }
    int Level() { return BRCore::Umbrella::GameCore()->ProgressManager().GetCurrentLevel(); }
    int Stage() { return BRCore::Umbrella::GameCore()->ProgressManager().GetCurrentStage(); }
};

TEST_F(GameFlowTest, AThreeStageLevelShowsStageCompleteTwiceThenLevelCompleteAndMovesOn) {
    game.SetLevel(2);  // Stage_B, Stage_C, Stage_A
    ASSERT_TRUE(game.engine.GetSubsystem<engine::SceneManager>().LoadScene("MainScene"));
    ASSERT_NE(WaitFor<StartScreen>(5), nullptr);

    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_NE(WaitFor<GameScreen>(), nullptr) << "the intro starts the game";
        EXPECT_EQ(log.back(), "intro with 1 stage roots") << "the stage was there before the fade ended";
        EXPECT_EQ(LevelManager::Instance()->LoadedScenarioKey(), "l2s" + std::to_string(stage));
        log.clear();
        GameManager::Instance()->StageComplete();
        if (stage < 2) {
            EXPECT_EQ(log, std::vector<std::string>{"StageComplete"});
            EXPECT_EQ(Level(), 2);
            EXPECT_EQ(Stage(), stage + 1);
            auto* screen = WaitFor<StageCompleteScreen>(2);
            ASSERT_NE(screen, nullptr);
            Steps(1);
            log.clear();
            screen->ResetGame();  // its Continue button
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"LevelComplete", "StageComplete"}));
            EXPECT_EQ(Level(), 3);
            EXPECT_EQ(Stage(), 0);
            log.clear();
            ASSERT_NE(WaitFor<LevelCompleteScreen>(2), nullptr);
            ASSERT_NE(WaitFor<StartScreen>(), nullptr) << "the level-complete fade restarts";
        }
        EXPECT_EQ(log.front(), "RestartedGame");
        // The progress record reached the store at once; the save reached the preferences.
        EXPECT_EQ(game.store.GetInt(BRCore::BucketGameCore::PROGRESS_MANAGER_STAGE_INDEX), Stage());
        EXPECT_TRUE(game.preferences.HasKey(BRCore::BucketGameCore::BUCKET_KEY));
    }
    // Level 3's first stage comes next.
    ASSERT_NE(WaitFor<GameScreen>(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->LoadedScenarioKey(), "l3s0");
}

TEST_F(GameFlowTest, WritesOfTheFinishedStageStayUnderItsLevelUntilItIsUnloaded) {
    game.SetLevel(1);  // one stage
    ASSERT_TRUE(game.engine.GetSubsystem<engine::SceneManager>().LoadScene("MainScene"));
    ASSERT_NE(WaitFor<GameScreen>(), nullptr);
    GameManager::Instance()->StageComplete();
    EXPECT_EQ(Level(), 2);
    HybridSaveManager::IncrementInt("_resources_madepump", 1);  // a machine still running
    EXPECT_EQ(game.store.GetInt("int_value", 0, "_resources_madepump_l1"), 1);
    EXPECT_EQ(game.store.GetInt("int_value", 0, "_resources_madepump_l2"), 0);
    ASSERT_NE(WaitFor<StartScreen>(), nullptr);
    Steps(2);  // the finished stage is unloaded
    EXPECT_FALSE(HybridSaveManager::IsLevelHeld());
    EXPECT_EQ(HybridSaveManager::GetLevelAdjustment(), "_l2");
}

TEST_F(GameFlowTest, AFingerDraggedOnTheGameScreenSteersThePlayer) {
    game.SetLevel(1);
    ASSERT_TRUE(game.engine.GetSubsystem<engine::SceneManager>().LoadScene("MainScene"));
    ASSERT_NE(WaitFor<StartScreen>(5), nullptr);
    // The stage's player: its input takes a joystick of its own.
    auto& input = game.engine.CreateObject("Player").AddComponent<PlayerInput>();
    auto* screen = WaitFor<GameScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(input.Joystick(), nullptr);
    engine::SceneObject* visuals = input.Joystick()->UIVisuals();
    ASSERT_NE(visuals, nullptr) << "the game screen hands the stick its picture";
    EXPECT_FALSE(visuals->ActiveSelf());

    // Half a screen width (1080 px) to the right: past the stick's reach, a
    // full push to the right.
    auto script = std::make_shared<engine::ScriptedTouches>();
    script->Drag(0, 0, {300, 800}, {840, 800}, 1, -1);
    game.engine.GetSubsystem<engine::PointerInput>().AddSource(script);
    Steps(3);
    EXPECT_NEAR(input.GetInput().x, 1.0f, 1e-4f);
    EXPECT_EQ(input.GetInput().z, 0.0f);
    EXPECT_TRUE(visuals->ActiveSelf());
    EXPECT_NEAR(visuals->GetTransform().LocalPosition().x, (516.0f / 1080.0f - 0.5f) * 1080.0f, 1.0f)
        << "the picture sits at the origin, 0.3 widths behind the finger";
    EXPECT_TRUE(screen->IsFTUEShowing());
    Steps(125);  // still held when the hint may go (2 s): the screen heard the press too
    EXPECT_FALSE(screen->IsFTUEShowing());

    script->Release(script->Frame(), 0);
    game.engine.GetSubsystem<engine::PointerInput>().AddSource(script);
    Steps(2);
    EXPECT_FALSE(input.IsUsingInput());
    EXPECT_FALSE(visuals->ActiveSelf());
}

struct BannerTexts : BRCore::ITextManager {
    std::string GetLocalisedString(const std::string& key) const override {
        return key == "GameScreen.Level" ? "Niveau {0}" : "-KEY NOT FOUND-";
    }
};

TEST_F(GameFlowTest, TheLevelBannerComesAndGoesOnceALevel) {
    static BannerTexts texts;  // outlives the fixture's engine
    BRCore::Umbrella::InitialiseLocalisationUmbrella(&texts);
    game.SetLevel(2);  // three stages
    ASSERT_TRUE(game.engine.GetSubsystem<engine::SceneManager>().LoadScene("MainScene"));
    auto* screen = WaitFor<GameScreen>();
    ASSERT_NE(screen, nullptr);
    const engine::Transform* label = screen->GetTransform().Find("LevelLabel");
    ASSERT_NE(label, nullptr);
    auto* banner = label->GetObject().GetComponent<BRGameplay::AnimatorHelper>();
    ASSERT_NE(banner, nullptr) << "the label is the banner";

    // What the banner does, frame by frame: state changes and the saved flag.
    std::vector<std::string> seen;
    std::vector<int> at;
    std::string state = "none";
    bool saved = false;
    auto watch = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (banner->GetCurrentStateName() != state && !banner->GetCurrentStateName().empty()) {
                state = banner->GetCurrentStateName();
                seen.push_back(state);
                at.push_back(frame);
            }
            if (HybridSaveManager::GetBool(HybridSaveManager::INTRO_LEVEL_COMPLETED) != saved) {
                saved = !saved;
                seen.push_back("saved");
                at.push_back(frame);
            }
            game.engine.Step();
        }
    };
    watch(4 * 60);
    EXPECT_EQ(label->GetObject().GetComponent<engine::TextLabel>()->Text(), "Niveau 3") << "the text by its key";
    ASSERT_EQ(seen, (std::vector<std::string>{"Appear", "Disappear", "saved"}));
    // Appear (0.3 s), LEVEL_DELAY, then Disappear (0.25 s) before the flag.
    EXPECT_NEAR(at[1] - at[0], (0.3 + GameScreen::LEVEL_DELAY) * 60, 3);
    EXPECT_NEAR(at[2] - at[1], 0.25 * 60, 3);
    EXPECT_NEAR(label->LocalScale().x, 0.0f, 1e-3f) << "gone after Disappear";

    // The next stage of the level: no banner, the label stays hidden.
    GameManager::Instance()->StageComplete();
    auto* next = WaitFor<StageCompleteScreen>(2);
    ASSERT_NE(next, nullptr);
    Steps(1);
    next->ResetGame();
    screen = WaitFor<GameScreen>();
    ASSERT_NE(screen, nullptr);
    label = screen->GetTransform().Find("LevelLabel");
    banner = label->GetObject().GetComponent<BRGameplay::AnimatorHelper>();
    seen.clear();
    state = "none";
    watch(4 * 60);
    EXPECT_EQ(seen, std::vector<std::string>{});
    EXPECT_NEAR(label->LocalScale().x, 0.0f, 1e-3f);
}

}  // namespace
