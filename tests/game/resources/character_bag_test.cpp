/*
 * Fills, empties, saves and restores a character's bag and checks its slots, the saved list, the
 * announced counts and the analytics events. The fixture writes a small set of JSON assets to a
 * temporary folder, so that numbers in a saved list can be turned back into item objects. Items go
 * in through AddItem and leave through DeliverItems, which sends them to an interaction area over
 * several frames. In the saved lists 0 stands for a barrel and 1 for a jerry can, one entry per
 * filled slot. The resource root and registry are static, so they are put back after each test.
 */
#include "game/resources/character_bag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/register_types.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/interaction_area.h"
#include "game/register_types.h"
#include "game/resources/resource_item.h"
#include "game/resources/transaction_analytics.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"
#include "support/temp_folder.h"
#include "tests/game/support/game_store.h"

using engine::Vector3;
using OilField::CharacterBag;
using OilField::HybridSaveManager;
using OilField::ResourceItem;
using OilField::ResourceType;

namespace {

// Folders are made first because an output stream does not create them. The stream is a temporary,
// so the file is closed and complete when the statement ends.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Member order matters here: the old root is read before the constructor changes it, and the
// registry is declared before the game, so it is destroyed after the engine.
struct CharacterBagTest : ::testing::Test {
    test_support::TempFolder folder;
    std::filesystem::path previousRoot = engine::Resources::Root();
    engine::TypeRegistry registry;
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    // Data made in memory with just a type. Items picked up in the tests use these, while restored
    // items come from the JSON assets.
    std::shared_ptr<OilField::ResourceItemData> barrel = Data(ResourceType::OIL_BARREL);
    std::shared_ptr<OilField::ResourceItemData> can = Data(ResourceType::JERRY_CAN);

    CharacterBagTest() {
        engine::RegisterEngineTypes(registry);
        OilField::RegisterGameTypes(registry);
        engine::Resources::SetRegistry(&registry);
        engine::Resources::SetRoot(folder.Path());
        const auto res = folder.Path() / "Resources";
        // Two assets of the barrel type: only the first (by path) is used.
        Write(res / "ResourceItem" / "Barrel.json",
              R"({"type": "ResourceItemData", "fields": {"type": "OIL_BARREL", "item": "Items/Barrel"}})");
        Write(res / "ResourceItem" / "BarrelCopy.json",
              R"({"type": "ResourceItemData", "fields": {"type": "OIL_BARREL", "item": "Items/Barrel"}})");
        Write(res / "ResourceItem" / "JerryCan.json",
              R"({"type": "ResourceItemData", "fields": {"type": "JERRY_CAN", "item": "Items/JerryCan"}})");
        // The item object names its data asset, and that asset names this object as its item, so a
        // resource type leads to something that can be created and that knows its own type.
        Write(res / "Items" / "Barrel.json",
              R"({"name": "Barrel", "components": [{"type": "ResourceItem", "fields": {"m_data": "ResourceItem/Barrel"}}]})");
        Write(res / "Items" / "JerryCan.json",
              R"({"name": "JerryCan", "components": [{"type": "ResourceItem", "fields": {"m_data": "ResourceItem/JerryCan"}}]})");
    }
    ~CharacterBagTest() override {
        // The cache goes first, then the static pointer to the registry, which is a member of this
        // fixture and is about to be destroyed.
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot(previousRoot);
    }

    // Static and independent of the fixture's state, so the member initialisers above can call it
    // before the constructor body runs.
    static std::shared_ptr<OilField::ResourceItemData> Data(ResourceType type) {
        auto data = std::make_shared<OilField::ResourceItemData>();
        data->type = type;
        return data;
    }

    // The fields are read while the object is inactive, so activation already finds the grid size.
    // An empty id skips Config and leaves a bag that does not yet know its save slot.
    CharacterBag& Bag(Vector3 size, const char* id = "player") {
        auto& o = engine.CreateObject("bag");
        o.SetActive(false);
        auto& bag = o.AddComponent<CharacterBag>();
        // A slot's position is its grid index times this offset: 1 along x, 0.5 along y and 2
        // along z. The wait of 0.1 s between deliveries is 6 frames.
        nlohmann::json fields = {{"m_bagSize", {size.x, size.y, size.z}}, {"m_bagOffset", {1, 0.5, 2}}, {"m_deliverWaitTimer", 0.1}};
        std::vector<std::string> errors;
        auto reader = engine::Fields::Reader(fields, errors);
        bag.Reflect(reader);
        o.SetActive(true);
        if (*id) bag.Config(id);
        return bag;
    }
    ResourceItem& Item(std::shared_ptr<OilField::ResourceItemData> data) {
        auto& item = engine.CreateObject("item").AddComponent<ResourceItem>();
        item.SetData(engine::ResourceRef<OilField::ResourceItemData>(data));
        return item;
    }
    void PickUp(CharacterBag& bag, std::shared_ptr<OilField::ResourceItemData> data) {
        // A failed assertion returns from this helper only; the test is marked as failed but the
        // caller carries on.
        ASSERT_FALSE(bag.IsBagFull());
        bag.AddItem(Item(data));
    }
};

TEST_F(CharacterBagTest, SlotsStackUpwardThenAlongZThenX) {
    auto& bag = Bag({2, 3, 1});
    ASSERT_EQ(bag.Capacity(), 6);
    // For a 2 × 3 × 1 grid, slot 4 is one full column of 3 plus one step up: column 1, height 1,
    // so (1, 0.5, 0).
    const Vector3 expected[] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bag.Slots()[static_cast<size_t>(i)].GetPosition(), expected[i]) << i;
    EXPECT_EQ(Bag({2, 2, 2}).Slots()[2].GetPosition(), (Vector3{0, 0, 2})) << "z comes before x";
    EXPECT_EQ(Bag({2.9f, 0.5f, 3}).Capacity(), 0) << "an axis below 1 gives no slots";

    std::vector<std::tuple<int, int, ResourceType>> announced;
    // The handler writes to a local by reference, so it is removed before the test ends.
    auto token = OilField::GameplayEvents::BagValueChangedEvent.Add(
        [&](int count, int capacity, ResourceType type) { announced.emplace_back(count, capacity, type); });
    for (int i = 0; i < 6; ++i) PickUp(bag, i < 4 ? barrel : can);
    OilField::GameplayEvents::BagValueChangedEvent.Remove(token);
    EXPECT_TRUE(bag.IsBagFull());
    EXPECT_EQ(bag.GetTotalBagCount(ResourceType::OIL_BARREL), 4);
    // The count in the event is that of the item's own type: 2 cans, although the bag holds 6
    // items of its 6.
    EXPECT_EQ(announced.back(), std::make_tuple(2, 6, ResourceType::JERRY_CAN));
    EXPECT_EQ(HybridSaveManager::GetBag("player"), (std::vector<int32_t>{0, 0, 0, 0, 1, 1}));
    // Half a second lets the items finish flying. Slot 4 holds the first can, which must come to
    // rest exactly on its slot.
    engine.Step(30);
    EXPECT_EQ(bag.Slots()[4].GetResourceItem()->GetTransform().LocalPosition(), (Vector3{1, 0.5f, 0}));
}

TEST_F(CharacterBagTest, DeliveryPassesOverUnneededItemsAndCompacts) {
    auto& bag = Bag({1, 3, 1});
    PickUp(bag, barrel);
    PickUp(bag, barrel);
    PickUp(bag, can);
    engine.Step(20);

    auto& areaObject = engine.CreateObject("area");
    // Kept inactive until the id and stage are set, so the area starts with its requirements
    // known.
    areaObject.SetActive(false);
    auto& area = areaObject.AddComponent<OilField::InteractionArea>();
    area.SetInteractionID("site");
    OilField::InteractionArea::BuildingUpgradeData stage;
    // One stage asks for 5 barrels and no cans. The bag has only two barrels, so the area is not
    // filled and the can is never wanted.
    stage.purchaseAreaData.resize(1);
    stage.purchaseAreaData[0].m_data = engine::ResourceRef<OilField::ResourceItemData>(barrel);
    stage.purchaseAreaData[0].m_quantityMax = 5;
    area.SetStages({stage});
    areaObject.SetActive(true);
    engine.Step();

    // The first item leaves during the call itself, before any frame runs. The search goes from
    // the last filled slot down, so the can on top is met first.
    bag.DeliverItems(area);
    // The can (slot 2) is passed over, slot 1's barrel leaves and the can sinks into slot 1.
    EXPECT_EQ(bag.SavedList(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(bag.Slots()[1].GetResourcesType(), ResourceType::JERRY_CAN);
    // The can drops from height 1 to 0.5 at once; no frame is stepped for it.
    EXPECT_EQ(bag.Slots()[1].GetResourceItem()->GetTransform().LocalPosition(), (Vector3{0, 0.5f, 0}));
    bag.DeliverItems(area);  // already delivering: nothing more
    // 12 frames are 0.2 s, twice the wait, so the second barrel has left too and the can has sunk
    // to the bottom slot.
    engine.Step(12);
    EXPECT_EQ(bag.SavedList(), (std::vector<int32_t>{1}));
    EXPECT_EQ(bag.Slots()[0].GetResourcesType(), ResourceType::JERRY_CAN);
    EXPECT_EQ(HybridSaveManager::GetBag("player"), (std::vector<int32_t>{1}));
    engine.Step(30);
    EXPECT_FALSE(bag.IsDelivering());
    // The row's quantity is what is still needed: 5 less the 2 delivered.
    EXPECT_EQ(area.Row(ResourceType::OIL_BARREL)->m_quantity, 3);
    EXPECT_EQ(engine.FindAll<ResourceItem>().size(), 1u) << "the area destroyed what it received";

    // Stopping between two items leaves the rest in the bag.
    PickUp(bag, barrel);
    PickUp(bag, barrel);
    bag.DeliverItems(area);
    // The first barrel left inside DeliverItems and cannot be called back; stopping holds the
    // other. Can, barrel, barrel becomes can, barrel, saved as {1, 0}.
    bag.StopDeliver();
    engine.Step(30);
    EXPECT_EQ(bag.SavedList(), (std::vector<int32_t>{1, 0}));
}

// Pick-ups are counted up per run of one type and close 1 s after the last;
// a delivery counts down, and when its first item's type differs from the
// last one handled, that item opens an empty transaction (left open until
// the next flush) and is not counted.
TEST_F(CharacterBagTest, PickUpsAndDeliveriesAreReportedAsTransactions) {
    BRAnalytics::AnalyticsManager analytics;
    analytics.RegisterProvider(std::make_unique<BRAnalytics::DebugProvider>());
    BRCore::Umbrella::InitialiseAnalyticsUmbrella(&analytics);
    // This static flag can survive from an earlier test. Clearing it makes the first pick-up open
    // a new transaction.
    OilField::TransactionAnalytics::s_transactionStarted = false;
    // Turns each event into "type/site/wanted: amount". A pick-up has no site and wants 0, so two
    // barrels read "OIL_BARREL//0: 2". An event without an amount is shown as "open".
    auto sent = [&] {
        std::vector<std::string> out;
        for (const auto& t : analytics.FindProvider<BRAnalytics::DebugProvider>()->EventList()) {
            const BRCore::JsonValue* amount = t.Find("generic_int_1");
            out.push_back(t.Find("generic_string_0")->AsString() + "/" + t.Find("generic_string_1")->AsString() + "/" +
                          std::to_string(t.Find("generic_int_2")->AsInt()) + ": " +
                          (amount ? std::to_string(amount->AsInt()) : "open"));
        }
        return out;
    };

    auto& bag = Bag({1, 3, 1});
    PickUp(bag, barrel);
    PickUp(bag, barrel);
    PickUp(bag, can);
    // Picking up the can closes the barrel run at once, with no frame stepped. The can's own run
    // is still open, so it is not listed yet.
    EXPECT_EQ(sent(), (std::vector<std::string>{"OIL_BARREL//0: 2"}));
    // 70 frames are about 1.17 s, longer than the 1 s after which a run closes.
    engine.Step(70);  // past the pick-up cool-down
    EXPECT_EQ(sent(), (std::vector<std::string>{"OIL_BARREL//0: 2", "JERRY_CAN//0: 1"}));

    auto& areaObject = engine.CreateObject("area");
    areaObject.SetActive(false);
    auto& area = areaObject.AddComponent<OilField::InteractionArea>();
    area.SetInteractionID("site");
    OilField::InteractionArea::BuildingUpgradeData stage;
    stage.purchaseAreaData.resize(1);
    stage.purchaseAreaData[0].m_data = engine::ResourceRef<OilField::ResourceItemData>(barrel);
    stage.purchaseAreaData[0].m_quantityMax = 5;
    area.SetStages({stage});
    areaObject.SetActive(true);
    engine.Step();
    // The last type handled was the can, so the first barrel opens the empty transaction and only
    // the second is counted, giving -1 for two delivered.
    bag.DeliverItems(area);
    engine.Step(60);
    ASSERT_FALSE(bag.IsDelivering());
    // The flush brings out the transaction that is still open, which is why it comes last in the
    // list.
    analytics.FlushSession();
    const std::string site = area.GetMachineID();
    const std::string wanted = std::to_string(area.GetMaxRequiredResourceOfType(ResourceType::OIL_BARREL));
    EXPECT_EQ(sent(), (std::vector<std::string>{"OIL_BARREL//0: 2", "JERRY_CAN//0: 1",
                                                "OIL_BARREL/" + site + "/" + wanted + ": -1",
                                                "OIL_BARREL/" + site + "/" + wanted + ": open"}));
}

TEST_F(CharacterBagTest, RestoresOnceItKnowsItsSavingID) {
    // Five entries for a bag of three slots, so the last two have nowhere to go.
    HybridSaveManager::SaveBag("player", {0, 1, 0, 1, 1});
    // The bag is made before its character hands it the id.
    auto& bag = Bag({1, 3, 1}, "");
    EXPECT_TRUE(bag.IsBagEmpty());
    bag.Config("player");
    EXPECT_EQ(bag.SavedList(), (std::vector<int32_t>{0, 1, 0})) << "entries beyond the grid are left out, one item per slot";
    // Counting items in the whole engine also shows that none were created for the surplus entries
    // and left lying about.
    EXPECT_EQ(engine.FindAll<ResourceItem>().size(), 3u);
    const ResourceItem* second = bag.Slots()[1].GetResourceItem();
    ASSERT_NE(second, nullptr);
    // Checked without a step: a restored item is put straight into its slot and does not fly
    // there.
    EXPECT_EQ(second->GetTransform().LocalPosition(), (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(second->GetTransform().Parent(), &bag.GetTransform());
    bag.Config("player");
    EXPECT_EQ(engine.FindAll<ResourceItem>().size(), 3u) << "restored once";

    // Play starts: the counts of both types are announced, a frame apart.
    std::vector<ResourceType> types;
    auto token = OilField::GameplayEvents::BagValueChangedEvent.Add([&](int, int, ResourceType t) { types.push_back(t); });
    OilField::GameplayEvents::SendGameStartedEvent();
    // Three frames are enough for two announcements a frame apart, and they would also show an
    // unwanted third.
    engine.Step(3);
    OilField::GameplayEvents::BagValueChangedEvent.Remove(token);
    EXPECT_EQ(types, (std::vector<ResourceType>{ResourceType::OIL_BARREL, ResourceType::JERRY_CAN}));
}

}  // namespace
