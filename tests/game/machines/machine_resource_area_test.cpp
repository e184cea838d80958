/*
 * Drives a landing grid and an input grid directly, with no production cycle running, and checks
 * slot positions, slot reuse and the saved counts. The areas are configured with an owner whose id
 * is "plant", which is why the saved keys end in that id. A landing slot is taken by asking for
 * the next point and freed by its index. An input slot is reserved when an item is sent, and the
 * item becomes usable stock when it arrives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_base.h"
#include "game/machines/machine_resource_input_area.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/resources/resource_item.h"
#include "tests/game/machines/machine_fixture.h"

namespace {

using namespace OilField;
using engine::Vector3;

struct Owner : MachineBase {
    void ProcessSavedResources() override {}
};

class ResourceAreaTest : public ::testing::Test {
protected:
    test_game::MachineWorld world;
    engine::Engine& engine = world.engine;
    // Members are initialised in declaration order, so the world and the engine reference must
    // come before this call, which creates an object in that engine.
    Owner& owner = MakeOwner();

    Owner& MakeOwner() {
        auto& o = engine.CreateObject("Owner").AddComponent<Owner>();
        o.GiveMachineID("plant");
        return o;
    }
    template <class Area>
    Area& Make(Vector3 size, engine::Vector2 padding) {
        auto& area = engine.CreateObject("Area").AddComponent<Area>();
        // The corner keeps its default transform, so the tests can write expected positions as
        // measured from the origin.
        engine::SceneObject& corner = engine.CreateObject("Corner");
        area.SetLayout(size, padding, 1, &corner.GetTransform());
        area.Config(&owner);
        return area;
    }
};

TEST_F(ResourceAreaTest, SlotsAreLaidOutInLayersAndAnAddedLayerKeepsTheFill) {
    auto& grid = Make<MachineResourceLandingArea>({2, 1, 3}, {1, 0.5f});
    // Slots run along z first, then x, and a centre lies half a step in. Index 4 is column 1, row
    // 1: x = 1.5 * 1, z = 1.5 * 0.5 = 0.75, and y is half the layer height of 1.
    const std::vector<Vector3> expected = {{0.5f, 0.5f, 0.25f}, {0.5f, 0.5f, 0.75f}, {0.5f, 0.5f, 1.25f},
                                           {1.5f, 0.5f, 0.25f}, {1.5f, 0.5f, 0.75f}, {1.5f, 0.5f, 1.25f}};
    ASSERT_EQ(grid.Slots().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_LT(Vector3::Distance(grid.Slots()[i].GetPosition(), expected[i]), 1e-5f) << i;
    EXPECT_EQ(grid.GetMaxQuantity(), 6);

    // Items take the slots in order; a freed slot is the next one taken.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(grid.IsFull());
        grid.GetNextLandingPoint();
        EXPECT_EQ(grid.GetNextLandingPointID(), i);
    }
    grid.RemoveResourceFromArea(1);
    ASSERT_FALSE(grid.IsFull());
    grid.GetNextLandingPoint();
    EXPECT_EQ(grid.GetNextLandingPointID(), 1);

    grid.UpgradeLandingAreaData();
    ASSERT_EQ(grid.Slots().size(), 12u);
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_FLOAT_EQ(grid.Slots()[i].GetPosition().y, 1.5f) << i;
        EXPECT_FALSE(grid.Slots()[i].IsFilled());
    }
    EXPECT_EQ(grid.FilledCount(), 3) << "the first layer keeps its fill";
}

// Two products between two fullness checks must not share a slot, and a
// full grid takes nothing more however it is asked.
TEST_F(ResourceAreaTest, LandingNeverTrustsAStaleCheckAndCountsOncePerItem) {
    auto& grid = Make<MachineResourceLandingArea>({2, 1, 1}, {1, 1});
    // The two literals join into one key. The count starts at 2 to match the two landings below,
    // so one real removal must leave 1, while the repeat and index 7, outside the two slots, must
    // change nothing.
    HybridSaveManager::SaveInt("_resources_made" "plant", 2);
    ASSERT_FALSE(grid.IsFull());
    grid.GetNextLandingPoint();
    grid.GetNextLandingPoint();  // no check in between
    grid.GetNextLandingPoint();  // and one too many
    EXPECT_EQ(grid.GetNextLandingPointID(), -1);
    EXPECT_EQ(grid.FilledCount(), 2);
    grid.RemoveResourceFromArea(0);
    grid.RemoveResourceFromArea(0);  // a second pick-up report of the same slot
    grid.RemoveResourceFromArea(7);
    EXPECT_EQ(world.Saved("_resources_made" "plant"), 1);
}

TEST_F(ResourceAreaTest, InputCountsItemsInFlightButUsesOnlyArrivedOnes) {
    auto& input = Make<MachineResourceInputArea>({2, 1, 2}, {1, 1});
    std::vector<ResourceItem*> items;
    for (int i = 0; i < 4; ++i) {
        auto& o = engine.CreateObject("Barrel");
        items.push_back(&o.AddComponent<ResourceItem>());
    }
    // Four sent; only the first two have arrived.
    for (int i = 0; i < 4; ++i) input.PreReceiveItem(ResourceType::OIL_BARREL);
    // Both of these checks count reservations, 4 of 2 * 1 * 2 slots, while HasResource looks at
    // arrivals.
    EXPECT_TRUE(input.IsFull());
    EXPECT_FALSE(input.CanTransactionHappen()) << "no fifth delivery while four are paid";
    EXPECT_FALSE(input.HasResource()) << "nothing has landed yet";
    input.ReceiveItem(*items[0]);
    input.ReceiveItem(*items[1]);
    EXPECT_TRUE(input.HasResource());
    EXPECT_EQ(input.QuantityOfItems(ResourceType::OIL_BARREL), 2);
    EXPECT_EQ(world.Saved("_resources_input_stored" "plant"), 2);
    input.ReceiveItem(*items[2]);
    input.ReceiveItem(*items[3]);
    std::vector<int> slots;
    for (ResourceItem* i : items) slots.push_back(i->LandID());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3})) << "each item in flight has its own slot";

    // Using a barrel also gives back its slot, which is why IsFull turns false and another
    // delivery fits.
    input.TryUseItem();
    EXPECT_EQ(input.QuantityOfItems(ResourceType::OIL_BARREL), 3);
    EXPECT_EQ(world.Saved("_resources_input_stored" "plant"), 3);
    EXPECT_FALSE(input.IsFull());
    EXPECT_TRUE(items[3]->GetObject().IsBeingDestroyed()) << "the last stored barrel is used first";
}

}  // namespace
