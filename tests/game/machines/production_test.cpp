/*
 * Runs stations and distillation plants through whole production cycles and checks their states,
 * the items they make, the saved counts and what a reload rebuilds from those counts. Item data
 * and templates are written to a temporary folder, so products come through the real resource
 * loader. The machines advance on events in their animation clips, so tests let time pass with
 * Seconds() and take products or feed barrels in between. The resource root, registry and cache
 * are shared by the whole process, so the constructor sets them up and the destructor clears or
 * restores them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/register_types.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/central_oil_station.h"
#include "game/machines/distillation_plant.h"
#include "game/machines/machine_animator_central_oil_station.h"
#include "game/machines/machine_animator_distillation_plant.h"
#include "game/machines/machine_pipeline_connector.h"
#include "game/machines/machine_pipeline_connector_data.h"
#include "game/machines/machine_pipeline_connector_zone.h"
#include "game/machines/machine_resource_input_area.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/pipeline_oil.h"
#include "game/machines/pipeline_windmill.h"
#include "game/register_types.h"
#include "game/resources/resource_item.h"
#include "support/temp_folder.h"
#include "tests/game/machines/machine_fixture.h"

namespace {

using namespace OilField;
using States = MachineBase::States;
using test_game::Animated;

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed at the end of this statement and can be
    // read straight afterwards. An existing file is overwritten.
    std::ofstream(path) << text;
}

// Producers put together in code, with real item templates on disk.
class ProductionTest : public ::testing::Test {
protected:
    test_support::TempFolder folder;
    // Read while members are initialised, before the constructor body moves the root to the
    // temporary folder.
    std::filesystem::path previousRoot = engine::Resources::Root();
    // Resources is given the address of this object, so the destructor resets that pointer before
    // the registry goes. Declared ahead of the world, the registry also outlives the objects in
    // it.
    engine::TypeRegistry registry;
    test_game::MachineWorld world;
    engine::Engine& engine = world.engine;

    ProductionTest() {
        engine::RegisterEngineTypes(registry);
        RegisterGameTypes(registry);
        engine::Resources::SetRegistry(&registry);
        engine::Resources::SetRoot(folder.Path());
        const auto res = folder.Path() / "Resources";
        // The files refer to each other: the data names the item template to create, and the
        // template's component names the data, which gives the item its type. Items() relies on
        // that type.
        Write(res / "ResourceItem" / "Barrel.json",
              R"({"type": "ResourceItemData", "fields": {"type": "OIL_BARREL", "item": "Items/Barrel"}})");
        Write(res / "ResourceItem" / "JerryCan.json",
              R"({"type": "ResourceItemData", "fields": {"type": "JERRY_CAN", "item": "Items/JerryCan"}})");
        Write(res / "Items" / "Barrel.json",
              R"({"name": "Barrel", "components": [{"type": "ResourceItem", "fields": {"m_data": "ResourceItem/Barrel"}}]})");
        Write(res / "Items" / "JerryCan.json",
              R"({"name": "JerryCan", "components": [{"type": "ResourceItem", "fields": {"m_data": "ResourceItem/JerryCan"}}]})");
    }
    ~ProductionTest() override {
        // Cached content came from this test's folder, and the next test uses the same paths in
        // another one.
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot(previousRoot);
    }

    MachineResourceLandingArea& Grid(engine::SceneObject& root, engine::Vector3 size) {
        engine::SceneObject& o = engine.CreateObject("Landing", &root.GetTransform());
        auto& grid = o.AddComponent<MachineResourceLandingArea>();
        grid.SetLayout(size, {1, 1}, 1, nullptr);
        return grid;
    }

    // A station with a 2 x 1 x 2 grid (unless told) and one oil zone.
    CentralOilStation& Station(const char* id = "station", engine::Vector3 size = {2, 1, 2}, int zones = 1) {
        engine::SceneObject& root = engine.CreateObject("Station");
        // Parts and animator are attached while the root is inactive, so the replay of the saved
        // count at start-up finds the grid in place.
        root.SetActive(false);
        auto& station = root.AddComponent<CentralOilStation>();
        station.GiveMachineID(id);
        engine::SceneObject& c = engine.CreateObject("Connector", &root.GetTransform());
        auto& connector = c.AddComponent<MachinePipelineConnector>();
        std::vector<MachinePipelineConnectorZone*> list;
        for (int i = 0; i < zones; ++i) {
            engine::SceneObject& z = engine.CreateObject("Zone" + std::to_string(i), &c.GetTransform());
            z.GetTransform().SetLocalPosition({static_cast<float>(i) * 2, 0, 0});
            list.push_back(&z.AddComponent<MachinePipelineConnectorZone>());
        }
        engine::SceneObject& d = engine.CreateObject("OilZones", &c.GetTransform());
        d.AddComponent<MachinePipelineConnectorData>().SetZones(PipelineConnectorType::OIL, list);
        station.SetParts(&Grid(root, size), &connector,
                         engine::ResourceRef<ResourceItemData>(std::string("ResourceItem/Barrel")), nullptr);
        auto& tower = Animated(engine, "Tower", &root.GetTransform(), test_game::CycleClips());
        auto& driver = tower.GetObject().AddComponent<MachineAnimatorCentralOilStation>();
        driver.SetAnimators(&tower, nullptr, nullptr);
        // The tower starts at speed 1, and hose speed-ups stop at 2.5.
        driver.SetSpeeds(1, 2.5f);
        root.SetActive(true);
        return station;
    }

    // A hose with no rope: it plugs in at once.
    PipelineOil& Hose(const char* id, float reduction = 0.2f) {
        engine::SceneObject& root = engine.CreateObject(id);
        root.SetActive(false);
        auto& hose = root.AddComponent<PipelineOil>();
        hose.GiveMachineID(id);
        // With no solver, controller or pulser there is nothing to glide, so the hose is connected
        // as soon as TryConnect returns.
        hose.SetParts(PipelineConnectorType::OIL, nullptr, nullptr, nullptr, nullptr, reduction, 0.1f, 0.1f, 0.8f);
        root.SetActive(true);
        return hose;
    }

    DistillationPlant& Plant(engine::Vector3 output = {2, 1, 1}, engine::Vector3 input = {2, 1, 2}) {
        engine::SceneObject& root = engine.CreateObject("Plant");
        root.SetActive(false);
        auto& plant = root.AddComponent<DistillationPlant>();
        plant.GiveMachineID("plant");
        // The plant gets no pipeline connector: it works from its input area.
        plant.SetParts(&Grid(root, output), nullptr,
                       engine::ResourceRef<ResourceItemData>(std::string("ResourceItem/JerryCan")), nullptr);
        engine::SceneObject& in = engine.CreateObject("Input", &root.GetTransform());
        auto& area = in.AddComponent<MachineResourceInputArea>();
        area.SetLayout(input, {1, 1}, 1, nullptr);
        area.SetAcceptedItem(engine::ResourceRef<ResourceItemData>(std::string("ResourceItem/Barrel")));
        plant.SetInputArea(&area);
        auto& anim = Animated(engine, "Still", &root.GetTransform(), test_game::CycleClips());
        anim.GetObject().AddComponent<MachineAnimatorDistillationPlant>().SetAnimator(&anim);
        root.SetActive(true);
        return plant;
    }

    // A barrel handed over by the back-pack: sent, then arrived.
    void Feed(MachineResourceInputArea& area) {
        engine::InstantiateOptions options;
        options.engine = &engine;
        options.registry = &registry;
        engine::SceneObject* barrel = engine::InstantiateWith(*engine::Resources::LoadTemplate("Items/Barrel"), options);
        // A failed ASSERT leaves Feed but not the test that called it, so the test would go on
        // without this barrel.
        ASSERT_NE(barrel, nullptr);
        area.PreReceiveItem(ResourceType::OIL_BARREL);
        area.ReceiveItem(*barrel->GetComponent<ResourceItem>());
    }

    std::vector<ResourceItem*> Items(ResourceType type) {
        std::vector<ResourceItem*> out;
        // A destroyed item can still be found until the engine steps, so it is filtered out here.
        // The pointers must not be kept beyond the life of their items.
        for (ResourceItem* i : engine.FindAll<ResourceItem>())
            if (i->GetResourceType() == type && !i->IsBeingDestroyed()) out.push_back(i);
        return out;
    }
    // The player takes one product off the grid, as the item reports it.
    void TakeOne(MachineResourceProducerBase& machine, ResourceType type) {
        // At least one product of the type must exist, because front() on an empty list is
        // undefined. The slot number is read and reported while the item is still there; the
        // report frees the slot and lowers the saved count.
        ResourceItem* item = Items(type).front();
        machine.PickedLandPoint(item->LandID());
        engine.Destroy(item->GetObject());
    }
    // The engine runs 60 steps a second, and a fraction of a step is cut off.
    void Seconds(float s) { engine.Step(static_cast<int>(s * 60)); }
};

TEST_F(ProductionTest, StationProducesOnlyWithAHoseAndBlocksOnAFullGrid) {
    CentralOilStation& station = Station();
    // Three seconds would cover two cycles of 1.5 s, so the station is really waiting for a hose.
    Seconds(3);
    EXPECT_TRUE(station.IsState(States::IDLE)) << "no hose, no barrels";
    EXPECT_TRUE(Items(ResourceType::OIL_BARREL).empty());

    PipelineOil& hose = Hose("hose");
    ASSERT_TRUE(station.TryConnect(hose));
    EXPECT_TRUE(hose.IsConnected());
    EXPECT_FALSE(station.TryConnect(hose)) << "a hose is taken once";
    // Cycles of 1 s (at 1.2 after the speed-up) + 0.5 s fill the 4 slots.
    Seconds(8);
    // At speed 1.2 the first clip takes about 0.83 s, so a barrel takes about 1.33 s and four take
    // about 5.3 s, well within the 8 s. The fourth fills the grid, and the station blocks.
    EXPECT_TRUE(station.IsState(States::BLOCK));
    EXPECT_EQ(Items(ResourceType::OIL_BARREL).size(), 4u);
    EXPECT_EQ(world.Saved("_resources_made" "station"), 4);
    Seconds(3);
    EXPECT_EQ(Items(ResourceType::OIL_BARREL).size(), 4u) << "nothing more while blocked";

    // One barrel taken: production resumes at once and the next barrel
    // lands on the freed slot.
    ResourceItem* taken = Items(ResourceType::OIL_BARREL)[1];
    const int freed = taken->LandID();
    station.PickedLandPoint(freed);
    engine.Destroy(taken->GetObject());
    EXPECT_EQ(world.Saved("_resources_made" "station"), 3);
    // One step is enough: the report of the freed slot wakes the blocked station.
    engine.Step();
    EXPECT_TRUE(station.IsState(States::PROCESS));
    Seconds(3);
    EXPECT_TRUE(station.IsState(States::BLOCK));
    std::vector<int> ids;
    for (ResourceItem* i : Items(ResourceType::OIL_BARREL)) ids.push_back(i->LandID());
    // The replacement barrel is newer than the others, so the slot numbers need not come out in
    // order. Four different numbers show that it took the freed slot.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(world.Saved("_resources_made" "station"), 4);
}

TEST_F(ProductionTest, StationReplayIsCappedByItsGridAndTheCountFollows) {
    // The count must be in the store before the station exists, because the replay happens as it
    // starts. No hose is connected, so the four barrels can come only from the replay.
    HybridSaveManager::SaveInt("_resources_made" "station", 5);
    CentralOilStation& station = Station();
    engine.Step(2);
    EXPECT_EQ(Items(ResourceType::OIL_BARREL).size(), 4u);
    EXPECT_EQ(world.Saved("_resources_made" "station"), 4) << "the fifth barrel no longer exists";
    Seconds(2);
    EXPECT_TRUE(station.IsState(States::BLOCK)) << "the appear's end does not send it back to IDLE";
    // Taking one frees exactly one slot; nothing lands twice on a slot.
    TakeOne(station, ResourceType::OIL_BARREL);
    EXPECT_EQ(world.Saved("_resources_made" "station"), 3);
}

TEST_F(ProductionTest, HoseSpeedUpsAddTheWholeSumAgainAndWaitForTheTowerToRun) {
    CentralOilStation& station = Station("station", {2, 1, 2}, 3);
    auto* driver = static_cast<MachineAnimatorCentralOilStation*>(station.GetAnimator());
    engine.Step(40);
    struct Case {
        const char* hose;
        float speed;  // default 1, each hose 0.2: 1.2, then 1.2 + 0.4, then 1.6 + 0.6 (cap 2.5)
    };
    const Case cases[] = {{"hoseA", 1.2f}, {"hoseB", 1.6f}, {"hoseC", 2.2f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(station.TryConnect(Hose(c.hose)));
        EXPECT_NEAR(driver->IncreasedSpeed(), c.speed, 1e-5f) << c.hose;
    }
    // A pump upgrade adds the current sum (0.6) once more, up to the cap.
    GameplayEvents::SendMachineUpgradeEvent(MachineType::OIL_PUMP);
    // 2.2 + 0.6 would be 2.8, so the cap given to SetSpeeds decides.
    EXPECT_NEAR(driver->IncreasedSpeed(), 2.5f, 1e-5f);
    GameplayEvents::SendMachineUpgradeEvent(MachineType::DISTILLATION_PLANT);
    EXPECT_NEAR(driver->IncreasedSpeed(), 2.5f, 1e-5f);
}

TEST_F(ProductionTest, PlantMakesOneCanPerBarrelAndWaitsForInputOrRoom) {
    DistillationPlant& plant = Plant();
    MachineResourceInputArea& input = *plant.GetInputArea();
    Seconds(2);
    EXPECT_TRUE(plant.IsState(States::IDLE));
    Feed(input);
    Feed(input);
    Feed(input);
    // A can takes 1 s + 0.5 s, so two are done after about 3 s and the rest of the time shows that
    // the plant stays blocked.
    Seconds(6);
    // Two cans fill the 2-slot grid; the third barrel waits.
    EXPECT_EQ(Items(ResourceType::JERRY_CAN).size(), 2u);
    // A plant with a full grid does not use up a barrel in advance: three went in, two became cans
    // and one is still in stock.
    EXPECT_EQ(input.QuantityOfItems(ResourceType::OIL_BARREL), 1);
    EXPECT_EQ(world.Saved("_resources_input_stored" "plant"), 1);
    EXPECT_TRUE(plant.IsState(States::BLOCK));
    TakeOne(plant, ResourceType::JERRY_CAN);
    Seconds(4);
    EXPECT_EQ(Items(ResourceType::JERRY_CAN).size(), 2u);
    EXPECT_EQ(input.QuantityOfItems(ResourceType::OIL_BARREL), 0);
    EXPECT_TRUE(plant.IsState(States::BLOCK)) << "grid full again and no barrel";

    // With room but no barrel it waits; a barrel resumes it.
    TakeOne(plant, ResourceType::JERRY_CAN);
    // This is time for two cycles, so a single can on the grid shows that room alone does not
    // start the plant.
    Seconds(3);
    EXPECT_EQ(Items(ResourceType::JERRY_CAN).size(), 1u);
    Feed(input);
    Seconds(3);
    EXPECT_EQ(Items(ResourceType::JERRY_CAN).size(), 2u);
}

TEST_F(ProductionTest, PlantReplayRestoresCansAndBarrelsWithinItsGrids) {
    struct Case {
        int cans;
        int barrels;
        size_t cansAfter;     // once the replay has settled
        int barrelsAfter;
    };
    // Output grid of 2, input grid of 4.
    const Case cases[] = {{0, 2, 2, 0}, {1, 3, 2, 2}, {3, 6, 2, 4}};
    // In the second case one can and three barrels come back; the free slot takes one more can,
    // which leaves two barrels. In the third, three cans are cut to 2 and six barrels to 4, and
    // with no room left no barrel is used.
    for (const Case& c : cases) {
        HybridSaveManager::SaveInt("_resources_made" "plant", c.cans);
        HybridSaveManager::SaveInt("_resources_input_stored" "plant", c.barrels);
        DistillationPlant& plant = Plant();
        // At most two cans can be made, about 3 s of work, so the counts have settled by now.
        Seconds(8);
        EXPECT_EQ(Items(ResourceType::JERRY_CAN).size(), c.cansAfter) << c.cans << "/" << c.barrels;
        EXPECT_EQ(plant.GetInputArea()->QuantityOfItems(ResourceType::OIL_BARREL), c.barrelsAfter)
            << c.cans << "/" << c.barrels << ": one barrel per can, never more than the grid";
        // Items() searches the whole engine, so cans left from one case would be counted in the
        // next. The step below completes the removal before another plant with the same id is
        // built.
        for (ResourceItem* i : engine.FindAll<ResourceItem>()) engine.Destroy(i->GetObject());
        engine.Destroy(plant.GetObject());
        engine.Step();
    }
}

}  // namespace
