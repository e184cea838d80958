/*
 * Checks how the save manager names, stores and reads back values that belong to a level, on a
 * store made fresh for each fixture. A stored name is the value key, the caller's sub key and the
 * level suffix joined together, so the same sub key gives separate values on separate levels.
 * Further tests cover the order of the buckets, a reload from the same preferences, the static
 * registry that finds machines by id, and the rule that keeps ids from clashing with appended
 * stage numbers.
 */
#include "game/events/hybrid_save_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core_framework/save_data/core_buckets.h"
#include "engine/content/fields.h"
#include "game/events/bucket_hybrid.h"
#include "tests/game/support/game_store.h"

using OilField::HybridSaveManager;

namespace {

struct HybridSaveTest : ::testing::Test {
    test_game::GameStore game;
};

TEST_F(HybridSaveTest, EveryOperationStoresUnderItsValueKeySubKeyAndLevelSuffix) {
    struct Case {
        const char* what;
        std::function<void()> write;
        int level;
        const char* entry;
    };
    // The parts are joined with no separator of their own: "int_value" + "_upgrade_indexpump" +
    // "_l12" for the int row, but "bag_value" + "player" + "_l4" for the bag, whose sub key has no
    // leading underscore. The purchase target carries the suffix twice, and saved games depend on
    // these exact names. For a paid stage the number follows the id, so "area" and 2 become
    // "area2".
    const Case cases[] = {
        {"intro at level 0", [] { HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true); }, 0,
         "bool_value_intro_completed_l0"},
        {"intro at level 1", [] { HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true); }, 1,
         "bool_value_intro_completed_l1"},
        {"int", [] { HybridSaveManager::SaveInt("_upgrade_indexpump", 2); }, 12, "int_value_upgrade_indexpump_l12"},
        {"increment", [] { HybridSaveManager::IncrementInt("_resources_madepump", 1); }, 0,
         "int_value_resources_madepump_l0"},
        {"float", [] { HybridSaveManager::SaveFloat("_speed", 1.5f); }, 2, "float_value_speed_l2"},
        {"string", [] { HybridSaveManager::SaveString("hose_connected", "pump"); }, 0,
         "string_valuehose_connected_l0"},
        {"bag", [] { HybridSaveManager::SaveBag("player", {0, 1}); }, 4, "bag_valueplayer_l4"},
        {"purchase target: suffix twice", [] { HybridSaveManager::SavePurchaseUpgradeTargetLevel("area", 2); }, 3,
         "int_value_purchase_upgrade_indexarea_l3_l3"},
        {"purchase target at level 0", [] { HybridSaveManager::SavePurchaseUpgradeTargetLevel("area", 1); }, 0,
         "int_value_purchase_upgrade_indexarea_l0_l0"},
        {"stage paid", [] { HybridSaveManager::SaveUpgradeComplete("area", 2); }, 1, "bool_valuearea2_l1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before each row, because Entries() is compared as a whole and must hold just
        // this row's write. The level is set before the write since the suffix comes from it.
        game.Hybrid().DeleteAll(game.preferences);
        game.SetLevel(c.level);
        c.write();
        EXPECT_EQ(game.Entries(), c.entry);
    }
}

TEST_F(HybridSaveTest, ValuesReadBackOnlyAtTheirOwnLevel) {
    game.SetLevel(0);
    HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true);
    HybridSaveManager::SaveInt("_upgrade_indexpump", 2);
    HybridSaveManager::SaveString("hose_connected", "pump");
    HybridSaveManager::SaveBag("player", {1, 0, 1});
    HybridSaveManager::SavePurchaseUpgradeTargetLevel("area", 3);
    HybridSaveManager::SaveUpgradeComplete("area", 2);

    EXPECT_TRUE(HybridSaveManager::GetBool(HybridSaveManager::INTRO_COMPLETED));
    EXPECT_EQ(HybridSaveManager::GetInt("_upgrade_indexpump", -1), 2);
    EXPECT_EQ(HybridSaveManager::GetString("hose_connected"), "pump");
    EXPECT_EQ(HybridSaveManager::GetBag("player"), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(HybridSaveManager::GetPurchaseUpgradeTargetLevel("area"), 3);
    EXPECT_TRUE(HybridSaveManager::GetUpgradeComplete("area", 2));
    // Stage 1 has an entry of its own, "area1", so paying for stage 2 does not mark it as paid.
    EXPECT_FALSE(HybridSaveManager::GetUpgradeComplete("area", 1));

    game.SetLevel(1);  // the next level starts clean
    EXPECT_FALSE(HybridSaveManager::GetBool(HybridSaveManager::INTRO_COMPLETED));
    // The default of -1 comes back because "_upgrade_indexpump_l1" was never written; the 2 saved
    // above sits under "_l0".
    EXPECT_EQ(HybridSaveManager::GetInt("_upgrade_indexpump", -1), -1);
    EXPECT_EQ(HybridSaveManager::GetString("hose_connected", "none"), "none");
    EXPECT_TRUE(HybridSaveManager::GetBag("player").empty());
    EXPECT_EQ(HybridSaveManager::GetPurchaseUpgradeTargetLevel("area"), 0);
    EXPECT_FALSE(HybridSaveManager::GetUpgradeComplete("area", 2));
    EXPECT_EQ(HybridSaveManager::GetLevelAdjustment(), "_l1");
}

TEST_F(HybridSaveTest, IncrementAndDecrementStartFromZero) {
    HybridSaveManager::IncrementInt("a", 3);
    HybridSaveManager::DecrementInt("b", 2);
    // The default of 99 shows that a value was really stored, and that counting began at 0 and not
    // at the reader's default. For "b" the steps are 0 - 2 = -2, then -2 + 5 = 3.
    EXPECT_EQ(HybridSaveManager::GetInt("a", 99), 3);
    EXPECT_EQ(HybridSaveManager::GetInt("b", 99), -2);
    HybridSaveManager::IncrementInt("b", 5);
    EXPECT_EQ(HybridSaveManager::GetInt("b"), 3);
}

TEST_F(HybridSaveTest, StoreHoldsTheGameBucketsAfterTheFrameworksInOrder) {
    const auto& buckets = game.store.Buckets();
    // Must stop the test here: with fewer than three buckets the unsigned size() - 3 below would
    // wrap around to a huge index.
    ASSERT_GE(buckets.size(), 3u);
    EXPECT_EQ(buckets[buckets.size() - 3]->GetBucketKey(), BRCore::BucketGameplaySubmodule::BUCKET_KEY);
    EXPECT_EQ(buckets[buckets.size() - 2]->GetBucketKey(), BRCore::BucketGameplay::BUCKET_KEY);
    EXPECT_EQ(buckets.back()->GetBucketKey(), "BUCKET_HYBRID");
    EXPECT_EQ(game.store.GetBucketForKey("level_duration"), &game.Hybrid());

    // Written values survive a save and a new store over the same preferences.
    game.SetLevel(2);
    HybridSaveManager::SaveInt("_resources_madepump", 4);
    ASSERT_TRUE(game.store.Save());
    // The second manager needs a hook to initialise with. It shares nothing with the first store
    // but the preferences, so the 4 it reads must have been written there by Save().
    OilField::ProjectSaveDataInterface& hook =
        game.engine.CreateObject("Again").AddComponent<OilField::ProjectSaveDataInterface>();
    BRCore::SaveDataManager reloaded(game.preferences);
    ASSERT_TRUE(reloaded.Initialise(&hook));
    EXPECT_EQ(reloaded.GetInt("int_value", 0, "_resources_madepump_l2"), 4);
}

// A machine as the registry sees one.
struct Machine : engine::Component {
    std::string id;
    const std::string& GetMachineID() const { return id; }
};

TEST_F(HybridSaveTest, MachineRegistryAnswersTheFirstLivingMachineWithTheId) {
    // The registry is static and shared between tests. Clearing it here makes the counts below
    // exact, and clearing it at the end leaves no entry for this test's machines.
    HybridSaveManager::ClearRegistryForTesting();
    auto make = [&](const std::string& id) -> Machine& {
        Machine& m = game.engine.CreateObject("machine " + id).AddComponent<Machine>();
        m.id = id;
        return m;
    };
    Machine& pumpA = make("pump");
    Machine& pumpB = make("pump");
    Machine& mill = make("mill");
    HybridSaveManager::RegisterMachine(pumpA);
    HybridSaveManager::RegisterMachine(pumpB);
    HybridSaveManager::RegisterMachine(pumpA);  // listed once
    HybridSaveManager::RegisterMachine(mill);
    // Four calls give three entries: the repeat of pumpA is dropped, while pumpB counts although
    // it has the same id. Duplicates are judged by machine, not by id.
    EXPECT_EQ(HybridSaveManager::RegisteredMachineCount(), 3u);
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("pump"), &pumpA);
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("mill"), &mill);
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("Pump"), nullptr);  // ordinal comparison
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>(""), nullptr);

    // The first pump goes with its stage: the lookup passes over it.
    game.engine.Destroy(pumpA.GetObject());
    // The step lets the engine carry out the destruction before the lookup is tried.
    game.engine.Step();
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("pump"), &pumpB);
    game.engine.Destroy(pumpB.GetObject());
    game.engine.Step();
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("pump"), nullptr);

    // The next registration drops the destroyed entries.
    Machine& pumpC = make("pump");
    HybridSaveManager::RegisterMachine(pumpC);
    // The list held pumpA, pumpB and mill. Registering pumpC removes the two dead pumps and adds
    // itself, which leaves mill and pumpC.
    EXPECT_EQ(HybridSaveManager::RegisteredMachineCount(), 2u);
    EXPECT_EQ(HybridSaveManager::GetMachineFromID<Machine>("pump"), &pumpC);
    HybridSaveManager::ClearRegistryForTesting();
}

// The same Reflect serves for reading and writing, so the test covers both directions of
// ReflectSaveId.
struct IdHolder {
    std::string m_id;
    void Reflect(engine::Fields& f) { HybridSaveManager::ReflectSaveId(f, "m_id", m_id); }
};

TEST(SaveIdRule, IdsThatCouldRunIntoStageNumbersFailToLoad) {
    struct Case {
        const char* json;
        bool ok;
        const char* id;
    };
    // A digit at either end of an id is refused. With the stage number appended, "area1" at stage
    // 2 would give "area12", the same name as "area" at stage 12. A missing field is accepted and
    // leaves the id empty, while a number in place of a string is an error.
    const Case cases[] = {
        {R"({"m_id": "pump"})", true, "pump"},
        {R"({"m_id": "pump_a"})", true, "pump_a"},
        {R"({"m_id": "area2b"})", true, "area2b"},  // a digit inside is fine
        {R"({})", true, ""},
        {R"({"m_id": "2a"})", false, ""},
        {R"({"m_id": "area1"})", false, ""},
        {R"({"m_id": 3})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json source = nlohmann::json::parse(c.json);
        std::vector<std::string> errors;
        IdHolder holder;
        engine::Fields f = engine::Fields::Reader(source, errors, nullptr, "Scenes/Stage.json: object \"Area\"");
        holder.Reflect(f);
        EXPECT_EQ(f.Finish(), c.ok);
        // On a refused value the holder keeps its empty id, so a bad id never gets into the
        // object.
        EXPECT_EQ(holder.m_id, c.id);
        if (!c.ok) {
            // One mistake gives one message, and it starts from the place handed to the reader, so
            // the faulty object and field can be found.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("Scenes/Stage.json: object \"Area\", field \"m_id\""), std::string::npos)
                << errors[0];
        }
    }
    // Written back as the plain string it is.
    nlohmann::json out;
    std::vector<std::string> errors;
    IdHolder holder{"pump"};
    engine::Fields w = engine::Fields::Writer(out, errors);
    holder.Reflect(w);
    EXPECT_EQ(out, nlohmann::json::parse(R"({"m_id": "pump"})"));
}

}  // namespace
