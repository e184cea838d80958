/*
 * Checks how a single item flies into a bag slot, flies on to a delivery area and remembers that
 * it was collected. The fixture makes the item with short, known flight times, and the tests step
 * the engine to points before and after those times end. Picking up makes the item a child of the
 * bag, so its flight is measured in the bag's local space. A used item is remembered through the
 * save data under its pre-spawned id, for the level it was collected on.
 */
#include "game/resources/resource_item.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/events/hybrid_save_manager.h"
#include "tests/game/support/game_store.h"

using engine::Vector3;
using OilField::ResourceItem;

namespace {

struct ResourceItemTest : ::testing::Test {
    test_game::GameStore game;
    engine::Engine& engine = game.engine;

    // The fields go in while the item is inactive, because a pre-spawned id must be known before
    // the item starts and looks up whether it was used. An empty id means the item was not placed
    // in a level. The pick-up takes 0.5 s, 30 frames, and the delivery 0.25 s, 15 frames.
    ResourceItem& Item(const char* preSpawnedID = "") {
        auto& o = engine.CreateObject("barrel");
        o.SetActive(false);
        o.AddComponent<engine::BoxCollider>().SetTrigger(true);
        auto& item = o.AddComponent<ResourceItem>();
        nlohmann::json fields = {{"m_preSpawnedID", preSpawnedID},
                                 {"m_pickUpMovementTimer", 0.5},
                                 {"m_pickUpEndScale", {0.5, 0.5, 0.5}},
                                 {"m_pickUpEndRotation", {0, 90, 0}},
                                 {"m_deliverMovementTimer", 0.25}};
        std::vector<std::string> errors;
        auto reader = engine::Fields::Reader(fields, errors, nullptr, "test");
        item.Reflect(reader);
        EXPECT_TRUE(errors.empty());
        o.SetActive(true);
        return item;
    }
};

TEST_F(ResourceItemTest, APickUpFliesIntoItsSlotInItsTimeAndEndsExactly) {
    auto& bag = engine.CreateObject("bag");
    bag.GetTransform().SetPosition({10, 0, 0});
    auto& item = Item();
    item.GetTransform().SetPosition({0, 0, 0});
    item.PickUp(bag.GetTransform(), {0, 1, 0});
    EXPECT_EQ(item.GetTransform().Parent(), &bag.GetTransform());
    EXPECT_FALSE(item.GetComponent<engine::Collider>()->Enabled()) << "a carried item is no longer picked up";
    EXPECT_TRUE(item.CanPickup());
    engine.Step(15);  // a quarter of a second: about halfway
    // The item starts at the origin and the bag stands at x = 10, so its local x runs from -10 to
    // 0 and is near -5 halfway.
    const Vector3 half = item.GetTransform().LocalPosition();
    EXPECT_NEAR(half.x, -5.0f, 0.7f);
    EXPECT_TRUE(item.IsFlying());
    engine.Step(20);
    EXPECT_FALSE(item.IsFlying());
    // Compared exactly: after 35 frames of a 30-frame flight the item must sit on its target,
    // neither short of it nor past it.
    EXPECT_EQ(item.GetTransform().LocalPosition(), (Vector3{0, 1, 0}));
    EXPECT_EQ(item.GetTransform().LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_NEAR(item.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);

    // Delivered: flies to the area and calls back once; no second delivery.
    auto& area = engine.CreateObject("area");
    int arrived = 0;
    item.Deliver(area.GetTransform(), [&] { ++arrived; });
    EXPECT_FALSE(item.CanPickup());
    // This second callback would add 10, so a final count of 1 proves both that the first ran once
    // and that this one was dropped.
    item.Deliver(area.GetTransform(), [&] { arrived += 10; });
    engine.Step(20);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(item.GetTransform().Position(), area.GetTransform().Position());
}

TEST_F(ResourceItemTest, APreSpawnedItemPickedUpStaysGoneOnItsLevelOnly) {
    game.SetLevel(2);
    auto& bag = engine.CreateObject("bag");
    // Picking the item up is enough to save it as used; no frame has to pass.
    Item("barrelA").PickUp(bag.GetTransform(), {});
    EXPECT_TRUE(OilField::HybridSaveManager::GetBool("_resources_usedbarrelA"));

    // The reference turns empty when its object is destroyed, which makes the removal visible
    // after one step.
    engine::Ref<ResourceItem> again(&Item("barrelA"));
    engine.Step();
    EXPECT_FALSE(again) << "collected on an earlier visit";

    // The same id on another level is a different item, so the saved use from level 2 must not
    // remove it.
    game.SetLevel(3);
    auto& elsewhere = Item("barrelA");
    engine.Step();
    EXPECT_FALSE(elsewhere.GetObject().IsBeingDestroyed());
}

}  // namespace
