/*
 * Tests how registered unit tests are filed into tables by mode and group, run one after another
 * and saved as JSON. Four tests enter the registry through the macro, and the first case runs the
 * edit ones in a routine: they note themselves in s_ran, and the slow one parks its callback in
 * s_pending for TestClock to answer frames later. The other cases build their own registrations
 * and touch none of these shared variables.
 */
#include "core_framework/unit_test/br_unit_test_node_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/paths.h"
#include "tests/support/temp_folder.h"

using BRCore::UnitTest::BRUnitTestAttribute;
using BRCore::UnitTest::BRUnitTestCallback;
using BRCore::UnitTest::BRUnitTestNodeManager;
using BRCore::UnitTest::BRUnitTestRegistration;
using BRCore::UnitTest::NodeGroups;
using BRCore::UnitTest::UnitTestType;

namespace {

std::vector<std::string> s_ran;
BRUnitTestCallback* s_pending = nullptr;
int s_framesLeft = 0;

// Reports a pending test's success once its frames have gone by.
struct TestClock : engine::Component {
    void OnUpdate() override {
        // Counts down only while a test is pending. The pointer is cleared before Success() runs,
        // so a callback parked during that call would not be lost.
        if (s_pending && --s_framesLeft == 0) std::exchange(s_pending, nullptr)->Success();
    }
};

}  // namespace

// The tests this program registers, as a game's developer would.
struct RegistryFixtureTests {
    static void Failing(BRUnitTestCallback& callback) {
        s_ran.push_back("Failing");
        callback.Failed();
    }
    static void Slow(BRUnitTestCallback& callback) {
        s_ran.push_back("Slow");
        s_pending = &callback;
        s_framesLeft = 3;
    }
    static void Instant(BRUnitTestCallback& callback) {
        s_ran.push_back("Instant");
        callback.Success();
    }
    // Never reports, so a run that included it would be left waiting; the edit run must pass over
    // it.
    static void Played(BRUnitTestCallback& callback) { s_ran.push_back("Played"); }
};

// Registered out of run order: Slow has priority 1 and goes before Instant with 2, while Failing
// runs first despite its 5 because group Audio sorts before Bank.
BR_UNIT_TEST(RegistryFixtureTests, Instant, UnitTestType::EDIT_MODE, "Bank", "adds money", 2)
BR_UNIT_TEST(RegistryFixtureTests, Played, UnitTestType::PLAY_MODE, "Audio", "plays music", 0)
BR_UNIT_TEST(RegistryFixtureTests, Slow, UnitTestType::EDIT_MODE, "Bank", "saves later", 1)
BR_UNIT_TEST(RegistryFixtureTests, Failing, UnitTestType::EDIT_MODE, "Audio", "mutes", 5)

namespace {

// Group/test names of a table, in run order.
std::vector<std::string> Names(const NodeGroups* groups) {
    std::vector<std::string> out;
    if (!groups) return out;
    for (const auto& [group, nodes] : *groups)
        for (const auto& node : nodes) out.push_back(group + "/" + node->m_testName);
    return out;
}

TEST(BRUnitTestNodeManager, RunsTheRegisteredEditTestsInOrderWaitingForEachAndSavesTheResults) {
    s_ran.clear();
    engine::Engine engine;
    BRUnitTestNodeManager manager;
    EXPECT_EQ(Names(manager.NodeInfoGroupEDIT()), (std::vector<std::string>{"Audio/mutes", "Bank/saves later", "Bank/adds money"}));
    EXPECT_EQ(Names(manager.NodeInfoGroupPLAY()), (std::vector<std::string>{"Audio/plays music"}));
    const auto& slow = *manager.NodeInfoGroupEDIT()->at("Bank")[0];
    EXPECT_EQ(slow.m_className, "RegistryFixtureTests");
    EXPECT_EQ(slow.m_methodName, "Slow");

    auto& runner = engine.CreateObject("Runner").AddComponent<TestClock>();
    // StartRoutine carries the run up to its first wait within the call, which is why two tests
    // have run before any step.
    engine::RoutineHandle run = runner.StartRoutine(manager.RunAllMethodsEdit());
    // The failing one reported at once; the slow one holds the next back
    // until its report, three frames on.
    EXPECT_EQ(s_ran, (std::vector<std::string>{"Failing", "Slow"}));
    engine.Step(2);
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(s_ran.size(), 2u);
    // The count of 3 reaches 0 in the third step, which brings the report; the fourth leaves a
    // frame for the run to go on to Instant and end.
    engine.Step(2);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(s_ran, (std::vector<std::string>{"Failing", "Slow", "Instant"}));

    test_support::TempFolder folder;
    // Sends the results file into the temporary folder. The override is global, so it is put back
    // once the file has been read.
    engine::SetDataFolderOverride(folder.Path());
    ASSERT_TRUE(BRUnitTestNodeManager::SaveToJson(*manager.NodeInfoGroupEDIT(), "EDIT_MODE"));
    const std::string written = test_support::ReadFile(folder.Path() / "BRTools" / "tmp" / "BrelvoUnitTestResults_EDIT_MODE.json");
    engine::SetDataFolderOverride({});
    // Compared to the letter, indentation included. The entries follow the table's order, not that
    // of registration, and the failed test is saved as false.
    EXPECT_EQ(written, R"({
    "UnitTestInfo": [
        {
            "GroupName": "Audio",
            "TestName": "mutes",
            "Priority": 5,
            "Result": false
        },
        {
            "GroupName": "Bank",
            "TestName": "saves later",
            "Priority": 1,
            "Result": true
        },
        {
            "GroupName": "Bank",
            "TestName": "adds money",
            "Priority": 2,
            "Result": true
        }
    ]
})");
}

// The last field is null, so these entries can be filed and looked up but not run.
BRUnitTestRegistration Entry(UnitTestType type, std::string group, std::string name, int priority) {
    return {BRUnitTestAttribute(type, std::move(group), name, priority), "Tests", name, nullptr};
}

TEST(BRUnitTestNodeManager, FilesByModeAndGroupThenPriorityKeepingTheOrderOfEquals) {
    const auto EDIT = UnitTestType::EDIT_MODE;
    const auto PLAY = UnitTestType::PLAY_MODE;
    struct Case {
        const char* what;
        std::vector<BRUnitTestRegistration> tests;
        std::vector<std::string> edit;
        std::vector<std::string> play;
    };
    // In the second case group b receives 3 then -1 and comes out as b-1, b3. In the third, zero
    // moves to the front and the three of priority 1 stay as given, which an unstable sort would
    // not promise.
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"groups by name, priorities ascending",
         {Entry(EDIT, "b", "b3", 3), Entry(EDIT, "a", "a9", 9), Entry(EDIT, "b", "b-1", -1), Entry(EDIT, "a", "a0", 0)},
         {"a/a0", "a/a9", "b/b-1", "b/b3"},
         {}},
        {"equal priorities keep registration order",
         {Entry(EDIT, "g", "first", 1), Entry(EDIT, "g", "second", 1), Entry(EDIT, "g", "zero", 0), Entry(EDIT, "g", "third", 1)},
         {"g/zero", "g/first", "g/second", "g/third"},
         {}},
        {"modes apart, one group name in both",
         {Entry(PLAY, "g", "p", 0), Entry(EDIT, "g", "e", 0), Entry(PLAY, "a", "q", 0)},
         {"g/e"},
         {"a/q", "g/p"}},
    };
    for (const Case& c : cases) {
        BRUnitTestNodeManager manager(c.tests);
        EXPECT_EQ(Names(manager.NodeInfoGroupEDIT()), c.edit) << c.what;
        EXPECT_EQ(Names(manager.NodeInfoGroupPLAY()), c.play) << c.what;
        // A mode without tests has no table at all.
        EXPECT_EQ(manager.NodeInfoGroupEDIT() == nullptr, c.edit.empty()) << c.what;
        EXPECT_EQ(manager.NodeInfoGroupPLAY() == nullptr, c.play.empty()) << c.what;
    }
}

TEST(BRUnitTestNodeManager, NothingToSaveWritesNoFileAndABadModeNameIsRefused) {
    test_support::TempFolder folder;
    engine::SetDataFolderOverride(folder.Path());
    // An empty table is refused before anything is created, so not even the BRTools folder
    // appears.
    EXPECT_FALSE(BRUnitTestNodeManager::SaveToJson(NodeGroups{}, "EDIT_MODE"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "BRTools"));

    BRUnitTestNodeManager manager(std::vector{Entry(UnitTestType::EDIT_MODE, "g", "t", 0)});
    // The table holds a test this time, so the refusal comes from the mode name and not from
    // having nothing to save.
    EXPECT_FALSE(BRUnitTestNodeManager::SaveToJson(*manager.NodeInfoGroupEDIT(), "x/../../escape"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "escape.json"));
    engine::SetDataFolderOverride({});
}

}  // namespace
