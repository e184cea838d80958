/*
 * Checks how the progress manager moves level and stage, stores them and reports them to
 * analytics. The fixture sets up a store on in-memory preferences, a recorder behind the static
 * analytics facade and a counter on the level-completed event. The tests place a start position in
 * the store, build a manager on it and compare the manager's values, the stored values and the
 * reports after each call.
 */
#include "core_framework/progress/progress_manager.h"

#include <gtest/gtest.h>

#include "core_framework/events/game_core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/platform/preference_store.h"

using BRGameCore::ProgressManager;

namespace {

// Keeps only level progress reports, as level, stage and state. In these tests state 0 goes with a
// start, 1 with a completed stage and 2 with a failed one.
struct ProgressEvents : BRCore::IAnalyticsManager {
    std::vector<std::array<int, 3>> sent;
    void OnSuspension(bool) override {}
    void OnApplicationPause(bool) override {}
    void Flush() override {}
    void AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent>) override {}
    void AddDebugEvent(std::shared_ptr<BRCore::IAnalyticsEvent>) override {}
    int AddEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    int AddDebugEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    BRCore::IAnalyticsEvent* GetOrJoinEvent(std::type_index, std::optional<int>,
                                            const std::function<std::shared_ptr<BRCore::IAnalyticsEvent>()>&) override {
        return nullptr;
    }
    void CloseEvent(std::type_index, std::optional<int>) override {}
    void SendLevelProgressEvent(int level, int stage, int state) override { sent.push_back({level, stage, state}); }
    void IncreaseRewardAdOfferedCount() override {}
};

class ProgressTest : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataManager store{prefs};
    ProgressEvents analytics;
    int levelsCompleted = 0;

    void SetUp() override {
        BRCore::Umbrella::Reset();
        // No project buckets are passed, so the progress keys used here belong to the framework's
        // own buckets.
        ASSERT_TRUE(store.Initialise(nullptr));
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(&analytics);
        BRGameCore::GameCoreEvents::LevelCompleted.Add([this] { ++levelsCompleted; });
    }
    void TearDown() override {
        // The facade and the static event point into this fixture, so both are cleared before it
        // is destroyed.
        BRCore::Umbrella::Reset();
        BRGameCore::GameCoreEvents::RemoveAllListenersForTesting();
    }
};

TEST_F(ProgressTest, CompletingStages) {
    struct Case {
        const char* what;
        int levelSize, fromStage, stage, level;
        bool result;
    } cases[] = {
        {"last stage of three", 3, 2, 0, 6, true},
        {"first stage of three", 3, 0, 1, 5, false},
        {"no level size: only the stage moves", 0, 40, 41, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        levelsCompleted = 0;
        analytics.sent.clear();
        // Both keys are written for each case, because the cases share one store and the first
        // leaves it at level 6.
        store.SetInt("progress_manager_level_index", 5);
        store.SetInt("progress_manager_stage_index", c.fromStage);
        ProgressManager progress(&store);
        EXPECT_EQ(progress.CompleteStage(c.levelSize, 99), c.result);
        EXPECT_EQ(progress.CurrentStage(), c.stage);
        EXPECT_EQ(progress.CurrentLevel(), c.level);
        EXPECT_EQ(store.GetInt("progress_manager_stage_index"), c.stage) << "stored at once";
        EXPECT_EQ(store.GetInt("progress_manager_level_index"), c.level);
        EXPECT_EQ(levelsCompleted, c.result ? 1 : 0);
        // Reported with the level and stage it was played at.
        ASSERT_EQ(analytics.sent.size(), 1u);
        EXPECT_EQ(analytics.sent[0], (std::array<int, 3>{5, c.fromStage, 1}));
    }
}

TEST_F(ProgressTest, StartAndFailReportTheStage) {
    store.SetInt("progress_manager_level_index", 2);
    store.SetInt("progress_manager_stage_index", 1);
    ProgressManager progress(&store);
    // -1 stands for the current stage, here 1. A given stage such as 4 is reported but does not
    // become the current one, as the later fail with -1 still reports stage 1.
    progress.StartStage(-1);
    progress.StartStage(4);
    progress.FailStage(10, -1);
    progress.SendLevelProgressEvent(0, 0, 7, 0);
    EXPECT_EQ(analytics.sent, (std::vector<std::array<int, 3>>{{2, 1, 0}, {2, 4, 0}, {2, 1, 2}, {0, 0, 2}}));
}

TEST_F(ProgressTest, OverridesAreStoredAtOnceAndReadBackAfterAReload) {
    ProgressManager progress(&store);
    progress.OverrideLevel(8);
    progress.OverrideStage(3);
    EXPECT_EQ(progress.CurrentLevel(), 8);
    EXPECT_EQ(progress.CurrentStage(), 3);
    EXPECT_EQ(store.GetInt("progress_manager_level_index"), 8);
    EXPECT_EQ(store.GetInt("progress_manager_stage_index"), 3);
    // Overrides reach the store's tables at once, but a second store on the same preferences can
    // count on them only after this save.
    ASSERT_TRUE(store.Save());

    BRCore::SaveDataManager reloadedStore(prefs);
    ASSERT_TRUE(reloadedStore.Initialise(nullptr));
    ProgressManager reloaded(&reloadedStore);
    EXPECT_EQ(reloaded.CurrentLevel(), 8);
    EXPECT_EQ(reloaded.CurrentStage(), 3);
    EXPECT_TRUE(analytics.sent.empty()) << "an override is no level progress";

    // Without a store the manager still works and holds the value itself.
    ProgressManager unsaved(nullptr);
    unsaved.OverrideLevel(2);
    EXPECT_EQ(unsaved.CurrentLevel(), 2);
}

}  // namespace
