// The shipped content holds together: every scene, template and data asset
// loads (so every field, "#id" and resource path in it resolves), the saved
// ids of a level's stages are valid and never shared between its stages,
// and every stage scene is reached from the level order.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/events/hybrid_save_manager.h"
#include "game/register_types.h"
#include "tests/game/support/content_types.h"
#include "gameplay_toolkit/levels/level_order_manager.h"

namespace {

namespace fs = std::filesystem;

// Fields whose text becomes part of saved keys.
const std::set<std::string> SAVE_ID_FIELDS = {"m_interactionID", "m_machineID", "m_preSpawnedID", "m_playerSavingID"};
// Tutorial items whose saved key is fixed rather than taken from an area.
const std::set<std::string> FIXED_KEY_ITEMS = {"InitialBarrelFTUEItem", "PipelineUpgradeFTUEItem"};

struct ContentCheck : ::testing::Test {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    fs::path root = WELLDRIVER_CONTENT_DIR;

    ContentCheck() {
        test_game::RegisterAllContentTypes(registry);
        engine::Resources::SetRoot(root);
        engine::Resources::SetRegistry(&registry);
    }
    ~ContentCheck() override {
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    // Resource paths (no extension) of the .json files under a folder of Resources.
    std::vector<std::string> Files(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            if (entry.path().string().ends_with(".sprite.json")) continue;
            out.push_back(fs::relative(entry.path(), folder).replace_extension().generic_string());
        }
        return out;
    }
    static void CollectIds(const nlohmann::json& object, std::multiset<std::string>& ids, std::multiset<std::string>& fixedKeys) {
        const nlohmann::json components = object.value("components", nlohmann::json::array());
        for (const auto& component : components) {
            const std::string type = component.value("type", "");
            if (FIXED_KEY_ITEMS.count(type)) fixedKeys.insert(type);
            const nlohmann::json fields = component.value("fields", nlohmann::json::object());
            for (const auto& [name, value] : fields.items())
                if (SAVE_ID_FIELDS.count(name) && value.is_string() && !value.get<std::string>().empty())
                    ids.insert(value.get<std::string>());
        }
        const nlohmann::json children = object.value("children", nlohmann::json::array());
        for (const auto& child : children) CollectIds(child, ids, fixedKeys);
    }
};

TEST_F(ContentCheck, EverySceneTemplateAndAssetLoads) {
    for (const std::string& scene : Files(root / "Scenes")) {
        SCOPED_TRACE(scene);
        engine::Engine engine;
        auto& scenes = engine.GetSubsystem<engine::SceneManager>();
        scenes.SetRegistry(&registry);
        EXPECT_TRUE(scenes.LoadScene(scene, engine::LoadMode::Additive)) << ::testing::PrintToString(scenes.LastErrors());
    }
    const fs::path resources = root / "Resources";
    for (const std::string& path : Files(resources)) {
        SCOPED_TRACE(path);
        std::string error;
        auto json = engine::Resources::ReadJsonFile(resources / (path + ".json"), &error);
        ASSERT_TRUE(json) << error;
        if (json->contains("type")) {
            EXPECT_TRUE(engine::Resources::LoadAnyAsset(path, &error)) << error;
            continue;
        }
        auto templ = engine::Resources::LoadTemplate(path, &error);
        ASSERT_TRUE(templ) << error;
        engine::Engine engine;
        std::vector<std::string> errors;
        engine::InstantiateOptions options;
        options.engine = &engine;
        options.registry = &registry;
        options.errors = &errors;
        EXPECT_NE(engine::InstantiateWith(*templ, options), nullptr) << ::testing::PrintToString(errors);
    }
}

TEST_F(ContentCheck, EveryStageIsReachedAndNoSavedIdIsSharedWithinALevel) {
    engine::Engine engine;
    auto& scenes = engine.GetSubsystem<engine::SceneManager>();
    scenes.SetRegistry(&registry);
    ASSERT_TRUE(scenes.LoadScene("MainScene")) << ::testing::PrintToString(scenes.LastErrors());
    // Only the level order here, not the game flow.
    engine.DestroyImmediate(*engine.FindObject("GameManager"));
    BRGameplay::LevelOrderManager& order = *BRGameplay::LevelOrderManager::Instance();
    ASSERT_GE(order.GetlevelCount(), 3);

    // The boot, the main scene and the capture scene (started with --scene Capture) are loaded by name.
    std::set<std::string> reached = {"Boot", "MainScene", "Capture"};
    for (int level = 0; level < order.GetlevelCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_GE(order.GetStageCount(level), 1);
        std::multiset<std::string> ids, fixedKeys;
        for (int stage = 0; stage < order.GetStageCount(level); ++stage) {
            for (const std::string& scene : order.GetScenes(level, stage)) {
                reached.insert(scene);
                std::string error;
                auto json = engine::Resources::ReadJsonFile(root / "Scenes" / (scene + ".json"), &error);
                ASSERT_TRUE(json) << error;
                for (const auto& object : (*json)["objects"]) CollectIds(object, ids, fixedKeys);
            }
        }
        for (const std::string& id : ids) {
            EXPECT_TRUE(OilField::HybridSaveManager::IsValidSaveId(id)) << id;
            EXPECT_EQ(ids.count(id), 1u) << "\"" << id << "\" names two things of the level";
        }
        for (const std::string& item : fixedKeys) EXPECT_EQ(fixedKeys.count(item), 1u) << item << " twice in the level";
    }
    // Past the list the last levels repeat: a level after the last is one of them.
    const int count = order.GetlevelCount();
    EXPECT_EQ(order.GetScenes(count, 0), order.GetScenes(count - order.LoopedLevelBuffer(), 0));
    for (const std::string& scene : Files(root / "Scenes")) EXPECT_TRUE(reached.count(scene)) << scene << " is never loaded";
}

}  // namespace
