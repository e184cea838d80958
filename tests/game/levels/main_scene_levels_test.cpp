// The shipped main scene's level order and scene handler over the
// shipped stages: a level of two stages loads and unloads stage by stage,
// and the level order loops its last two levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/register_types.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/register_types.h"
#include "engine/scene/scene_manager.h"
#include "game/register_types.h"
#include "gameplay_toolkit/levels/level_order_manager.h"
#include "gameplay_toolkit/levels/scene_handler.h"
#include "gameplay_toolkit/levels/scene_root.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/register_types.h"

using BRGameplay::LevelOrderManager;
using BRGameplay::SceneHandler;
using Names = std::vector<std::string>;

namespace {

struct MainSceneLevelsTest : ::testing::Test {
    // Templates are made through the shared registry, as in the game.
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    engine::Engine engine;
    MainSceneLevelsTest() {
        engine::RegisterEngineTypes(registry);
        BRCore::RegisterCoreTypes(registry);
        BRServices::RegisterServiceTypes(registry);
        BRGameplay::RegisterToolkitTypes(registry);
        OilField::RegisterGameTypes(registry);
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::Resources::SetRegistry(&registry);
        Scenes().SetRegistry(&registry);
    }
    ~MainSceneLevelsTest() override {
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    engine::SceneManager& Scenes() { return engine.GetSubsystem<engine::SceneManager>(); }
    Names Loaded() {
        Names out;
        for (engine::Scene* s : Scenes().LoadedScenes()) out.push_back(s->Name());
        return out;
    }
};

TEST_F(MainSceneLevelsTest, StagesOfALevelLoadOneAfterAnotherAndTheOrderLoops) {
    ASSERT_TRUE(Scenes().LoadScene("MainScene"));
    // Only the scene streaming here: the game flow would load a stage of its own.
    engine.DestroyImmediate(*engine.FindObject("GameManager"));
    LevelOrderManager& order = *LevelOrderManager::Instance();
    SceneHandler& handler = *SceneHandler::Instance();
    ASSERT_EQ(order.GetlevelCount(), 3);
    EXPECT_EQ(order.GetStageCount(0), 1);
    EXPECT_EQ(order.GetStageCount(1), 2);
    // Three levels, the last two repeat: 3 -> 1, 4 -> 2, 5 -> 1.
    EXPECT_EQ(order.GetScenes(3, 1), Names{"Field_B2"});
    EXPECT_EQ(order.GetScenes(4, 0), Names{"Field_C1"});
    EXPECT_EQ(order.GetScenes(5, 0), Names{"Field_B1"});

    for (int stage = 0; stage < order.GetStageCount(1); ++stage) {
        SCOPED_TRACE(stage);
        const std::string key = LevelOrderManager::GetSenarioKey(1, stage);
        bool loaded = false;
        handler.LoadScenario(key, order.GetScenes(1, stage), [&] { loaded = true; });
        engine.Step();
        engine.Step();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Loaded(), (Names{"MainScene", stage == 0 ? "Field_B1" : "Field_B2"}));
        ASSERT_EQ(handler.GetAllRootsForScenario(key).size(), 1u);
        handler.UnloadScenario(key);
        engine.Step();
        EXPECT_EQ(Loaded(), Names{"MainScene"});
    }
    // The second stage started where the first ended: Field_B1 runs 60 units along z.
    EXPECT_NEAR(handler.LastScenarioStartlPosition().z, 60.0f, 1e-3f);
}

}  // namespace
