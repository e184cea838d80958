#include "game/interaction/construction_area.h"

#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/register_types.h"
#include "game/events/hybrid_save_manager.h"
#include "game/resources/resource_item.h"
#include "tests/game/support/game_store.h"

using engine::Vector3;
using OilField::ConstructionArea;
using OilField::HybridSaveManager;
using OilField::ResourceType;

namespace {

// Writes one log entry per call, keeping just the amount of a burst, so a test can check both what
// was triggered and that nothing was.
struct Haptics : BRCore::IHapticsManager {
    std::vector<std::string> log;
    void Trigger(BRCore::HapticType) override { log.push_back("one"); }
    void TriggerBurst(int amount, float, BRCore::HapticType, bool) override { log.push_back("burst " + std::to_string(amount)); }
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}
};

// The machine a site builds: records what the site asked of it.
struct Machine : engine::Component, OilField::IBuildableMachine {
    // Counts calls rather than changing any model. HasUpgrades turns false after one upgrade,
    // which fits a site with one build stage and one upgrade stage.
    std::string id;
    int upgradeChecks = 0, upgrades = 0;
    void SetMachineID(const std::string& machineID) override { id = machineID; }
    bool CheckForUpgrades() override { return ++upgradeChecks, true; }
    bool HasUpgrades() const override { return upgrades < 1; }
    bool TryUpgrade() override { return ++upgrades, true; }
};

struct ConstructionAreaTest : ::testing::Test {
    // Members are destroyed in reverse order, so the registry, declared first, outlasts the
    // engine. The engine reference needs game declared before it.
    engine::TypeRegistry registry;
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    Haptics haptics;
    std::shared_ptr<OilField::ResourceItemData> barrel = std::make_shared<OilField::ResourceItemData>();

    ConstructionAreaTest() {
        engine::RegisterEngineTypes(registry);
        // The name must match the "type" in the template that Site() builds, as that is how the
        // template's component is found.
        registry.RegisterComponent<Machine>("Machine");
        engine::Resources::SetRegistry(&registry);
        BRCore::Umbrella::InitialiseHapticsUmbrella(&haptics);
    }
    // Resources keeps a pointer to this fixture's registry; left set, it would dangle once the
    // test ends.
    ~ConstructionAreaTest() override { engine::Resources::SetRegistry(nullptr); }

    // A site of two stages of one barrel each, its trigger a 4 x 2 x 4 box.
    ConstructionArea& Site() {
        auto& o = engine.CreateObject("site");
        o.GetTransform().SetPosition({10, 0, 0});
        // The site stays inactive until its fields, stages, machine and particles are all in
        // place, then is switched on and given one frame.
        o.SetActive(false);
        auto& trigger = engine.CreateObject("trigger", &o.GetTransform()).AddComponent<engine::BoxCollider>();
        trigger.SetSize({4, 2, 4});
        trigger.SetTrigger(true);
        auto& particles = engine.CreateObject("puff", &o.GetTransform()).AddComponent<engine::ParticleSystem>();
        auto& area = o.AddComponent<ConstructionArea>();
        // The fields are set by name through reflection, the way content would load them. The
        // offset puts the machine at (10, 0, 0) + (0, 0, 1) = (10, 0, 1).
        nlohmann::json fields = {{"m_interactionID", "pumpsite"}, {"m_machineOffset", {0, 0, 1}}};
        std::vector<std::string> errors;
        auto reader = engine::Fields::Reader(fields, errors);
        area.Reflect(reader);
        std::vector<OilField::InteractionArea::BuildingUpgradeData> stages(2);
        for (auto& s : stages) {
            s.purchaseAreaData.resize(1);
            s.purchaseAreaData[0].m_data = engine::ResourceRef<OilField::ResourceItemData>(barrel);
            s.purchaseAreaData[0].m_quantityMax = 1;
        }
        area.SetStages(std::move(stages));
        area.SetMachineToBuild(engine::ResourceRef<engine::Template>(
            engine::Template::FromJson({{"name", "Pump"}, {"components", {{{"type", "Machine"}}}}})));
        area.SetParticleBuild(&particles);
        o.SetActive(true);
        engine.Step();
        return area;
    }
    // Pays one barrel in the order the site expects: first the type is announced, then the item
    // itself is handed over.
    void Pay(ConstructionArea& area) {
        area.PreReceiveItem(ResourceType::OIL_BARREL);
        auto& item = engine.CreateObject("barrel").AddComponent<OilField::ResourceItem>();
        item.SetData(engine::ResourceRef<OilField::ResourceItemData>(barrel));
        area.ReceiveItem(item);
    }
    Machine* Built() { return engine.FindFirst<Machine>(); }
};

TEST_F(ConstructionAreaTest, BuildsInPlayWithEffectsAndOnLoadWithout) {
    auto& site = Site();
    EXPECT_EQ(Built(), nullptr);
    Pay(site);
    Machine* machine = Built();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->id, "pumpsite");
    EXPECT_EQ(machine->GetTransform().Position(), (Vector3{10, 0, 1}));
    EXPECT_EQ(haptics.log, (std::vector<std::string>{"burst 10"}));
    EXPECT_TRUE(site.GetComponentInChildren<engine::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(site.GetComponentInChildren<engine::Collider>(true)->Enabled()) << "the trigger goes off";
    EXPECT_TRUE(site.IsBuilt());
    EXPECT_EQ(site.CurrentStage(), 1);

    // Stage 1 upgrades the machine.
    site.ShowNextUpgrade();
    Pay(site);
    EXPECT_EQ(machine->upgrades, 1);
    // The upgrade is applied to the machine already standing, not to a second one built beside it.
    EXPECT_EQ(engine.FindAll<Machine>().size(), 1u);

    // The next load rebuilds it at once, quietly, with its upgrade model.
    engine.DestroyImmediate(machine->GetObject());
    engine.DestroyImmediate(site.GetObject());
    // Drops the burst from the first build, so that an empty log after loading proves the rebuild
    // was quiet.
    haptics.log.clear();
    auto& loaded = Site();
    machine = Built();
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(loaded.MachineIsBuilt());
    EXPECT_EQ(machine->upgradeChecks, 1);
    EXPECT_TRUE(haptics.log.empty());
    EXPECT_FALSE(loaded.GetComponentInChildren<engine::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(loaded.IsInitialised()) << "rows wait for ShowNextUpgrade";
}

// The trigger spans x 8 to 12 and z -2 to 2. The push follows the line from the centre through the
// player to the edge: an offset of (1.5, 1.5) grows to (2, 2), the corner. Height is kept and
// plays no part, so a player at y 3, above the box, is still moved. At the centre there is no
// direction to follow, so -z is used.
TEST_F(ConstructionAreaTest, ThePushOutReachesTheEdgeFromAnywhereInside) {
    auto& site = Site();
    struct Case {
        Vector3 player;
        Vector3 expected;
    };
    const Case cases[] = {
        {{10.1f, 0.5f, 0}, {12, 0.5f, 0}},   // near the centre: still all the way out
        {{11.5f, 0, 1.5f}, {12, 0, 2}},      // a corner quadrant: onto the corner
        {{10, 3, 0}, {10, 3, -2}},           // the centre itself: straight back
        {{13, 0, 0}, {13, 0, 0}},            // outside: not moved
    };
    for (const Case& c : cases) {
        const Vector3 target = site.PushOutTarget(c.player);
        EXPECT_NEAR(target.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(target.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(target.z, c.expected.z, 1e-4f);
    }
}

}  // namespace
