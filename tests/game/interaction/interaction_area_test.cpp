/*
 * Pays for an area's stages with items and checks the row labels, the completion callbacks and the
 * values kept through HybridSaveManager. The fixture builds an area with a barrel row and a can
 * row per stage, and Send plays the hand-over in two steps: PreReceiveItem counts an item as it
 * leaves, ReceiveItem takes it when it lands. Payment is counted at the first step and completion
 * comes at the second, so a test can stop between the two. Saved values outlast a destroyed area,
 * which lets a test build the area again and watch it load.
 */
#include "game/interaction/interaction_area.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text_label.h"
#include "game/events/hybrid_save_manager.h"
#include "game/resources/resource_item.h"
#include "tests/game/support/game_store.h"

using OilField::HybridSaveManager;
using OilField::InteractionArea;
using OilField::ResourceType;

namespace {

struct InteractionAreaTest : ::testing::Test {
    test_game::GameStore game;
    // A reference into game, so game has to be declared, and therefore built, before it.
    engine::Engine& engine = game.engine;
    std::shared_ptr<OilField::ResourceItemData> barrel = Data(ResourceType::OIL_BARREL);
    std::shared_ptr<OilField::ResourceItemData> can = Data(ResourceType::JERRY_CAN);

    static std::shared_ptr<OilField::ResourceItemData> Data(ResourceType type) {
        auto data = std::make_shared<OilField::ResourceItemData>();
        data->type = type;
        return data;
    }

    // A row in the bubble: an object with a text label below it.
    OilField::PurchaseAreaData Row(std::shared_ptr<OilField::ResourceItemData> data, int quantity, engine::Transform& bubble) {
        OilField::PurchaseAreaData row;
        row.m_data = engine::ResourceRef<OilField::ResourceItemData>(data);
        // Only the maximum is given. What is left to pay is worked out when the stage is set up,
        // from the saved count: 3 needed with 2 saved leaves 1.
        row.m_quantityMax = quantity;
        auto& rowObject = engine.CreateObject("row", &bubble);
        engine.CreateObject("count", &rowObject.GetTransform()).AddComponent<engine::TextLabel>();
        row.m_rowObject = &rowObject;
        return row;
    }

    // The 3 barrels + 2 cans area, as a fresh load of the level would make it.
    InteractionArea& ThreeAndTwo(int stages = 1) {
        auto& o = engine.CreateObject("area");
        // Kept inactive until the ID and the stages are in place, so the component does not start
        // without them.
        o.SetActive(false);
        auto& bubble = engine.CreateObject("bubble", &o.GetTransform());
        std::vector<InteractionArea::BuildingUpgradeData> data(static_cast<size_t>(stages));
        // Each stage gets its own pair of rows under the one bubble, so three stages make six row
        // objects.
        for (auto& stage : data)
            stage.purchaseAreaData = {Row(barrel, 3, bubble.GetTransform()), Row(can, 2, bubble.GetTransform())};
        auto& area = o.AddComponent<InteractionArea>();
        // The ID is the same for every area built here, so a second area in one test reads what
        // the first one saved.
        area.SetInteractionID("pump");
        area.SetStages(std::move(data));
        o.SetActive(true);
        engine.Step();  // first frame: the stage is set up
        return area;
    }

    engine::SceneObject& Item(std::shared_ptr<OilField::ResourceItemData> data) {
        auto& o = engine.CreateObject("item");
        o.AddComponent<OilField::ResourceItem>().SetData(engine::ResourceRef<OilField::ResourceItemData>(data));
        return o;
    }
    // Sends one item as the back-pack does: counted as it leaves, taken when it arrives.
    void Send(InteractionArea& area, std::shared_ptr<OilField::ResourceItemData> data, bool arrive = true) {
        area.PreReceiveItem(data->type);
        // Without the arrival no item object is made at all: the area is left with a payment
        // counted and nothing landed.
        if (arrive) area.ReceiveItem(*Item(data).GetComponent<OilField::ResourceItem>());
    }
    static std::string Text(const OilField::PurchaseAreaData* row) {
        auto* text = row->m_rowObject->GetComponentInChildren<engine::TextLabel>(true);
        // A row without a label reads "?", which matches no count, so the comparison fails instead
        // of a null pointer being read.
        return text ? text->Text() : "?";
    }
};

TEST_F(InteractionAreaTest, RowsFillAtSendingAndTheStageCompletesAtArrival) {
    auto& area = ThreeAndTwo();
    int completions = 0;
    area.ListenForBuild([&] { ++completions; });
    // The label shows what is still to pay, not what has been paid, so it starts at 3 and falls.
    EXPECT_EQ(Text(area.Row(ResourceType::OIL_BARREL)), "3");
    EXPECT_TRUE(area.CanTransactionHappen());
    EXPECT_EQ(area.GetMaxRequiredResourceOfType(ResourceType::JERRY_CAN), 2);
    EXPECT_EQ(area.GetAmountItemsNeeded(), 5);

    for (int i = 0; i < 3; ++i) Send(area, barrel);
    EXPECT_FALSE(area.CheckResourceNeeded(ResourceType::OIL_BARREL));
    EXPECT_TRUE(area.CheckResourceNeeded(ResourceType::JERRY_CAN));
    EXPECT_FALSE(area.Row(ResourceType::OIL_BARREL)->m_rowObject->ActiveSelf()) << "a filled row hides";
    // The saved number runs the other way from the row: it counts the 3 barrels paid while the row
    // has 0 left.
    EXPECT_EQ(HybridSaveManager::GetInt(area.NeededKey(0, ResourceType::OIL_BARREL)), 3);

    // Both cans leave the bag: the rows count them at once, and the stage
    // completes when an item lands on a fully paid stage, once.
    Send(area, can, false);
    // This pays the fifth of 5 items, though only the three barrels have landed.
    Send(area, can, false);
    EXPECT_FALSE(area.CanTransactionHappen()) << "nothing more is sent once everything is paid";
    EXPECT_EQ(completions, 0) << "nothing completes at sending";
    // Adding 100 next to the first callback's 1 makes the sum tell them apart: 101 means each ran
    // once, while a repeat of either would give 102 or 201.
    area.ListenForBuild([&] { completions += 100; });
    area.ReceiveItem(*Item(can).GetComponent<OilField::ResourceItem>());
    EXPECT_EQ(completions, 101) << "callbacks run in registration order, once";
    area.ReceiveItem(*Item(can).GetComponent<OilField::ResourceItem>());
    EXPECT_EQ(completions, 101) << "the second can in flight does not complete the stage again";
    EXPECT_TRUE(HybridSaveManager::GetUpgradeComplete("pump", 0));
    EXPECT_EQ(area.CurrentStage(), 0) << "one stage: the index stays on it";
    EXPECT_EQ(HybridSaveManager::GetPurchaseUpgradeTargetLevel("pump"), 0);

    // An item still in flight at completion lands without completing again.
    area.ListenForBuild([&] { completions += 10; });
    // A further completion would now add 1, 100 and 10, so an unchanged 101 shows that none of the
    // three callbacks ran.
    area.ReceiveItem(*Item(can).GetComponent<OilField::ResourceItem>());
    EXPECT_EQ(completions, 101);
    // Destroyed objects go at the end of a frame, so the six landed items (three barrels, three
    // cans) need this step before the search.
    engine.Step();
    EXPECT_TRUE(engine.FindAll<OilField::ResourceItem>().empty()) << "every received item is destroyed";
}

TEST_F(InteractionAreaTest, ALoadRestoresTheSavedCountsWithoutWritingThemBack) {
    {
        auto& area = ThreeAndTwo();
        Send(area, barrel);
        Send(area, barrel);
        // Removes the area at once, so the next one built is the only one using the ID. Its saved
        // count of 2 barrels stays.
        engine.DestroyImmediate(area.GetObject());
    }
    // One load could not show a write-back. If restoring the 2 barrels also counted them again,
    // the save would hold 4 and the next pass would find nothing left to pay.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        auto& area = ThreeAndTwo();
        EXPECT_EQ(area.Row(ResourceType::OIL_BARREL)->m_quantity, 1);
        EXPECT_EQ(Text(area.Row(ResourceType::OIL_BARREL)), "1");
        EXPECT_EQ(Text(area.Row(ResourceType::JERRY_CAN)), "2");
        EXPECT_TRUE(area.IsAnythingInvested());
        EXPECT_EQ(HybridSaveManager::GetInt(area.NeededKey(0, ResourceType::OIL_BARREL)), 2);
        engine.DestroyImmediate(area.GetObject());
    }

    // A stage saved complete is not set up again.
    HybridSaveManager::SaveUpgradeComplete("pump", 0);
    // The save still holds 2 barrels for this stage, yet the completion flag decides: no rows are
    // made, so Row gives null.
    auto& done = ThreeAndTwo();
    EXPECT_TRUE(done.IsInitialised());
    EXPECT_EQ(done.Row(ResourceType::OIL_BARREL), nullptr);
    EXPECT_FALSE(done.CanTransactionHappen());
}

TEST_F(InteractionAreaTest, StagesMoveOnAndWaitForShowNextUpgrade) {
    auto& area = ThreeAndTwo(3);
    for (int i = 0; i < 3; ++i) Send(area, barrel);
    Send(area, barrel);  // a fourth barrel for a full row: counted, row stays at 0
    EXPECT_EQ(area.Row(ResourceType::OIL_BARREL)->m_quantity, 0);
    EXPECT_EQ(HybridSaveManager::GetInt(area.NeededKey(0, ResourceType::OIL_BARREL)), 4);
    Send(area, can);
    // The landing of this can completes stage 0 and moves the index to 1, but the rows of stage 1
    // wait for ShowNextUpgrade.
    Send(area, can);
    EXPECT_EQ(area.CurrentStage(), 1);
    EXPECT_EQ(HybridSaveManager::GetPurchaseUpgradeTargetLevel("pump"), 1);
    EXPECT_FALSE(area.CanTransactionHappen()) << "the next stage is not set up yet";
    area.ShowNextUpgrade();
    EXPECT_TRUE(area.CanTransactionHappen());
    EXPECT_EQ(Text(area.Row(ResourceType::OIL_BARREL)), "3");

    // The run ends with stage 1's last item in flight: its counts are
    // saved, its completion is not. The next load completes it.
    for (int i = 0; i < 3; ++i) Send(area, barrel);
    Send(area, can);
    Send(area, can, false);
    engine.DestroyImmediate(area.GetObject());
    // The first frame of the new area finds stage 1 paid in full (3 barrels, 2 cans) but not
    // marked complete, so it completes it without any item landing and moves on to stage 2.
    auto& again = ThreeAndTwo(3);
    EXPECT_TRUE(HybridSaveManager::GetUpgradeComplete("pump", 1));
    EXPECT_EQ(again.CurrentStage(), 2);
}

}  // namespace
