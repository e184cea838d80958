#include "game/levels/level_data_velmo.h"

#include <set>

#include <gtest/gtest.h>

#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "game/levels/game_server_interface.h"
#include "gameplay_toolkit/levels/game_requests.h"
#include "support/temp_folder.h"

using OilField::LevelDataVelmo;
using Order = BRGameplay::LevelOrderTypes::OrderType;
using Names = std::vector<std::string>;

namespace {

// A backend client that never sends (nothing listens on the address), so
// the views below are made from replies written in the test.
class LevelDataVelmoTest : public ::testing::Test {
protected:
    void SetUp() override { m_server.Initialise(&m_interface, m_folder.Path()); }

    // A reply with the level records (id, client id, level type, stage ids)
    // as hits and the level order as a helper document.
    std::shared_ptr<BRServer::ResponseObjectHandler> Reply(
        const std::vector<std::tuple<std::string, std::string, std::string, Names>>& records, const Names& order) {
        BRCore::JsonObject hits;
        BRCore::JsonArray hitOrder;
        for (const auto& [id, clientId, levelType, stages] : records) {
            BRCore::JsonObject doc;
            doc.Set("object_id", id);
            doc.Set("object_type", "welldriver_level");
            doc.Set("client_id", clientId);
            doc.Set("level_type", levelType);
            BRCore::JsonArray stageIds;
            for (const std::string& s : stages) stageIds.push_back(BRCore::JsonValue(s));
            doc.Set("stage_ids", std::move(stageIds));
            hits.Set(id, std::move(doc));
            hitOrder.push_back(BRCore::JsonValue(id));
        }
        BRCore::JsonObject levelOrder;
        levelOrder.Set("object_id", "order");
        levelOrder.Set("object_type", "level_order");
        BRCore::JsonArray ids;
        for (const std::string& id : order) ids.push_back(BRCore::JsonValue(id));
        levelOrder.Set("ordered_level_ids", std::move(ids));
        BRCore::JsonObject helpers;
        helpers.Set("order", std::move(levelOrder));
        BRCore::JsonObject resources;
        resources.Set("hits", std::move(hits));
        resources.Set("order", std::move(hitOrder));
        resources.Set("helper_objects", std::move(helpers));
        return std::make_shared<BRServer::ResponseObjectHandler>(resources, *m_server.GetServerCache(), 0);
    }

    // A source under `order` that has taken `reply`, shipping `shipped` scenes.
    std::unique_ptr<LevelDataVelmo> Source(Order order, int buffer,
                                           const std::shared_ptr<BRServer::ResponseObjectHandler>& reply,
                                           std::set<std::string> shipped) {
        auto source = std::make_unique<LevelDataVelmo>(buffer);
        source->SetSceneCheck([shipped](std::string_view name) { return shipped.count(std::string(name)) > 0; });
        source->SetOrder(order);  // its request goes nowhere: no backend client this run
        source->LevelsUpdatedEvent().Add([this] { ++m_updates; });
        source->GetLevelsSuccessCallback(reply);
        return source;
    }

    engine::Engine m_engine;
    engine::MemoryPreferenceStore m_prefs;
    test_support::TempFolder m_folder;
    BRServer::Server m_server{m_engine, m_prefs, BRServer::BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}}};
    OilField::GameServerInterface m_interface;
    int m_updates = 0;
};

}  // namespace

TEST_F(LevelDataVelmoTest, EachOrderBuildsItsLevelsFromTheOrderedRecords) {
    // Listed out of order on purpose: the level order decides.
    auto reply = Reply({{"z", "Zc", "End_STAGE", {}},
                        {"x", "Xc", "", {"X1", "X2", "X3"}},
                        {"y", "Yc", "middle", {"Y1"}},
                        {"w", "Wc", "", {}}},
                       {"x", "y", "z", "w"});
    const std::set<std::string> shipped{"Xc", "Yc", "Zc", "Wc", "X1", "X2", "X3", "Y1", "S", "E"};

    // Chunks: x, y and the end-stage z make one level; w after it makes none.
    auto chunks = Source(Order::LEVELS_WITH_CHUNKS, 1, reply, shipped);
    chunks->SetStartEndChunk("S", "E");
    EXPECT_EQ(chunks->Scenes(), (std::vector<Names>{{"Xc;Yc;Zc;"}}));
    EXPECT_EQ(chunks->GetScenesInternal(0, 0), (Names{"S", "Xc", "Yc", "Zc", "E"}));
    EXPECT_EQ(chunks->GetLevelSizeInternal(0), 1);
    EXPECT_EQ(chunks->GetUniqueIdInternal(0, 0), "l0s0");

    // Stages: one level per record, one stage per stage id, one record for them all.
    auto stages = Source(Order::LEVELS_WITH_STAGES, 1, reply, shipped);
    EXPECT_EQ(stages->GetLevelCount(), 4);
    EXPECT_EQ(stages->GetLevelSizeInternal(0), 3);
    EXPECT_EQ(stages->GetScenesInternal(0, 1), (Names{"X2"}));
    EXPECT_TRUE(stages->GetScenesInternal(0, 3).empty()) << "past the level's stages";
    ASSERT_TRUE(stages->GetSeverLevelData(0, 2));
    EXPECT_EQ(stages->GetSeverLevelData(0, 2)->objectID, "x");
    EXPECT_FALSE(stages->GetSeverLevelData(0, 3));

    // Levels: one scene per record.
    auto levels = Source(Order::LEVELS, 1, reply, shipped);
    EXPECT_EQ(levels->Scenes(), (std::vector<Names>{{"Xc"}, {"Yc"}, {"Zc"}, {"Wc"}}));
    EXPECT_EQ(levels->GetSeverLevelData(3)->objectID, "w");

    // The override order leaves it to a subclass.
    auto overridden = Source(Order::OVERRIDE, 1, reply, shipped);
    EXPECT_EQ(overridden->GetLevelCount(), 0);
    EXPECT_EQ(m_updates, 4) << "one update per answer";
}

// The level list comes from outside: what it gets wrong must not reach the
// scene loader or read past a list.
TEST_F(LevelDataVelmoTest, BadLevelListsAreReadSafely) {
    auto reply = Reply({{"a", "A", "", {}}, {"b", "../../etc/passwd", "", {}}, {"c", "C", "", {}}},
                       {"a", "missing", "b", "c"});
    auto source = Source(Order::LEVELS, 5, reply, {"A", "C"});
    // The ordered id without a record is skipped.
    ASSERT_EQ(source->GetLevelCount(), 3);
    EXPECT_EQ(source->GetSeverLevelData(1)->objectID, "b");
    // A scene the game does not ship is left out of its stage.
    EXPECT_TRUE(source->GetScenesInternal(1).empty());
    EXPECT_EQ(source->GetScenesInternal(2), (Names{"C"}));

    // A buffer of 5 over 3 levels loops the 3 of them; 0 or less loops all too.
    struct Case {
        int buffer;
        int level;
        Names scenes;
    };
    const Case cases[] = {
        {5, 3, {"A"}}, {5, 4, {}}, {5, 5, {"C"}}, {5, 6, {"A"}},
        {0, 3, {"A"}}, {-2, 5, {"C"}},
        {1, 3, {"C"}}, {1, 9, {"C"}},
        {2, 3, {}}, {2, 4, {"C"}},
        {5, -1, {}},
    };
    for (const Case& c : cases) {
        auto looped = Source(Order::LEVELS, c.buffer, reply, {"A", "C"});
        EXPECT_EQ(looped->GetScenesInternal(c.level), c.scenes) << "buffer " << c.buffer << " level " << c.level;
        EXPECT_EQ(looped->LoopedLevelBuffer(), c.buffer <= 0 ? 3 : std::min(c.buffer, 3));
    }
    EXPECT_FALSE(source->GetUniqueIdInternal(-1));
    EXPECT_FALSE(source->GetSeverLevelData(-1));

    // A reply without a level order (or no reply) leaves no levels.
    auto empty = Source(Order::LEVELS, 1, nullptr, {});
    EXPECT_EQ(empty->GetLevelCount(), 0);
    EXPECT_TRUE(empty->GetScenesInternal(0).empty());
    EXPECT_EQ(empty->GetLevelSizeInternal(0), 0);
}

TEST_F(LevelDataVelmoTest, FiltersDropLevelsAndStagesWithTheirRecords) {
    auto reply = Reply({{"a", "A", "", {"A1", "A2", "A3"}}, {"b", "B", "", {"B1", "bad"}}}, {"a", "b"});
    auto source = Source(Order::LEVELS, 1, reply, {});
    source->ApplyDataFilter([](const std::string& id) { return id != "B"; });
    EXPECT_EQ(source->Scenes(), (std::vector<Names>{{"A"}}));
    EXPECT_EQ(source->GetSeverLevelData(0)->objectID, "a");

    auto stages = Source(Order::LEVELS_WITH_STAGES, 1, reply, {});
    stages->ApplyStageFilter([](const std::string& id) { return id != "A2" && id != "bad"; });
    EXPECT_EQ(stages->Scenes(), (std::vector<Names>{{"A1", "A3"}, {"B1"}}));
    EXPECT_EQ(stages->GetSeverLevelData(1)->objectID, "b");
}
