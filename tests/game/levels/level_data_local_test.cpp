/*
 * Checks which scenes LevelDataLocal names for a level and stage under each order type, and how
 * levels past the end of the list repeat. The fixture gives one source both a simple list and a
 * multi-scene list, and SetOrder chooses how they are read. The looped level buffer b sets how
 * many levels at the end repeat: with n levels, level n falls on n - b and the count goes on from
 * there.
 */
#include "game/levels/level_data_local.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/levels/level_order_manager.h"

using BRGameplay::LevelOrderTypes;
using BRGameplay::MultiSceneListData;
using BRGameplay::SceneReference;
using BRGameplay::SimpleSceneListData;
using OilField::LevelDataLocal;
using Order = LevelOrderTypes::OrderType;
using Names = std::vector<std::string>;

namespace {

struct LevelDataLocalTest : ::testing::Test {
    engine::Engine engine;
    // Borrowed: the component belongs to the scene object made in the constructor, which lives in
    // engine.
    LevelDataLocal* source = nullptr;
    LevelDataLocalTest() {
        auto simple = std::make_shared<SimpleSceneListData>();
        simple->startScene = {"Start"};
        for (const char* name : {"L0", "L1", "L2"}) simple->levels.push_back({SceneReference{name}, {}});
        auto multi = std::make_shared<MultiSceneListData>();
        multi->startScene = {"S"};
        multi->inbetweenScene = {"I"};  // no final scene: left out
        // The levels have 1, 2, 1 and 3 scenes under names that occur once, so a wrong level or
        // stage shows in the result.
        for (const Names& scenes : {Names{"X"}, Names{"Y", "Z"}, Names{"W"}, Names{"A", "B", "C"}}) {
            MultiSceneListData::SceneData level;
            for (const std::string& s : scenes) level.scenes.push_back({s});
            multi->levels.push_back(level);
        }
        source = &engine.CreateObject("LevelOrder").AddComponent<LevelDataLocal>();
        source->SetLists(simple, multi);
    }
};

TEST_F(LevelDataLocalTest, ComposesEachOrdersSceneLists) {
    struct Case {
        Order order;
        int level, stage;
        Names scenes;
        int size;
    };
    const Case cases[] = {
        {Order::LEVELS, 1, 0, {"Start", "L1"}, 1},
        {Order::LEVELS, 4, 0, {"Start", "L2"}, 1},  // buffer 1: the last level repeats
        {Order::LEVELS_WITH_STAGES, 3, 1, {"S", "B"}, 3},
        {Order::LEVELS_WITH_STAGES, 3, 3, {}, 3},  // past the level's stages: nothing
        {Order::LEVELS_WITH_CHUNKS, 3, 0, {"S", "A", "I", "B", "I", "C"}, 3},
        {Order::LEVELS_WITH_CHUNKS, 0, 0, {"S", "X"}, 1},
        {Order::LEVELS_WITH_STAGE_WITH_CHUNKS, 3, 0, {}, 3},
        {Order::OVERRIDE, 1, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << static_cast<int>(c.order) << " level " << c.level << " stage "
                                        << c.stage);
        // One source takes all the orders in turn, so nothing composed for the previous order may
        // remain.
        source->SetOrder(c.order);
        EXPECT_EQ(source->GetScenesInternal(c.level, c.stage), c.scenes);
        EXPECT_EQ(source->GetLevelSizeInternal(c.level), c.size);
    }
}

TEST_F(LevelDataLocalTest, BufferIsKeptWithinTheListAndAtLeastOne) {
    source->SetLoopedLevelBuffer(5);
    source->SetOrder(Order::LEVELS);  // 3 levels
    EXPECT_EQ(source->LoopedLevelBuffer(), 3);
    // With 3 levels and a buffer of 3, level 3 falls on 3 - 3 = 0. With a buffer of 1, further
    // down, it falls on 2.
    EXPECT_EQ(source->GetScenesInternal(3, 0), (Names{"Start", "L0"}));  // the whole list repeats
    source->SetLoopedLevelBuffer(0);
    EXPECT_EQ(source->LoopedLevelBuffer(), 1);
    EXPECT_EQ(source->GetScenesInternal(3, 0), (Names{"Start", "L2"}));

    source->SetLoopedLevelBuffer(2);
    source->SetOrder(Order::LEVELS_WITH_STAGES);  // 4 levels: 4 -> 2, 5 -> 3, 6 -> 2
    EXPECT_EQ(source->GetLevelCount(), 4);
    EXPECT_EQ(source->GetScenesInternal(4, 0), (Names{"S", "W"}));
    // Level 5 falls on level 3, and the stage is kept: stage 2 of A, B, C is C.
    EXPECT_EQ(source->GetScenesInternal(5, 2), (Names{"S", "C"}));
    EXPECT_EQ(source->GetScenesInternal(6, 0), (Names{"S", "W"}));
    // A negative level gives an empty list and does not wrap round to the end.
    EXPECT_EQ(source->GetScenesInternal(-1, 0), Names{});
}

TEST_F(LevelDataLocalTest, LevelOrderForwardsToTheSourceOnItsObject) {
    // The manager is added to the object that already carries the source and picks it up from
    // there; nothing hands it over.
    auto& order = source->GetObject().AddComponent<BRGameplay::LevelOrderManager>();
    ASSERT_EQ(order.LevelData(), source);
    EXPECT_EQ(source->Order(), Order::LEVELS);
    EXPECT_EQ(order.GetScenes(2), (Names{"Start", "L2"}));
    EXPECT_EQ(order.GetStageCount(2), 1);
    EXPECT_EQ(order.GetlevelCount(), 3);
    // The id is the level's own scene name, without the start scene that GetScenes puts in front.
    EXPECT_EQ(order.GetUniqueId(2), "L2");
}

}  // namespace
