/*
 * Checks how an accessor turns a saved index into a list element, and where that index is stored.
 * Two small accessors supply the save key and sub key: one keeps its index in the engine's
 * preferences, the other in the saved data that a bucket manages. The raw index is stored as given
 * and mapped onto the list only when an element is read, so it may lie far outside the list. Each
 * test installs its storage first and then fetches the accessor instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "gameplay_toolkit/helpers/accessor.h"

namespace {

class LevelOrder : public BRGameplay::Accessor<int, LevelOrder> {
public:
    std::string SetIndexSaveKey() override { return "LEVEL_INDEX"; }
    std::string SetIndexSaveSubKey() override { return "_main"; }
};

struct AccessorTest : ::testing::Test {
    // Declared before the engine, which is given a pointer to it, so the store outlives the
    // engine.
    engine::MemoryPreferenceStore preferences;
    engine::Engine engine;
    LevelOrder* levels = nullptr;
    AccessorTest() {
        engine.SetPreferences(&preferences);
        levels = LevelOrder::Instance();
        // Each value is its index plus 10, so an expected 13 reads as index 3, and 0 cannot be
        // confused with an element.
        levels->SetList({10, 11, 12, 13, 14});
    }
};

TEST_F(AccessorTest, GetMapsEveryIndexOntoTheList) {
    struct Case {
        bool loop;
        bool clamp;
        int lastX;
        int index;
        int expected;  // 0: nothing
    };
    // With lastX 2 only indices 3 and 4 repeat, so 6 becomes 6 - 2 = 4 and gives 14. A negative
    // index gives the first element under looping and clamping alike.
    const Case cases[] = {
        {true, false, 2, 7, 13},  // the last two loop: 7 - 2 - 2
        {true, false, 2, 5, 13},
        {true, false, 2, 6, 14},
        {true, false, 2, 4, 14},
        {true, false, 1, 1000000, 14},
        {true, false, -1, 7, 12},  // the whole list loops
        {true, false, -1, -1, 10},
        {true, false, 0, 7, 12},    // a loop length of 0 would never come back: the whole list
        {true, false, -4, 9, 14},   // nor would a negative one
        {true, false, 9, 8, 13},    // longer than the list: the whole list
        {true, false, 3, 2147483647, 14},  // 2147483647 - 4 is a multiple of 3
        {false, true, -1, 9, 14},
        {false, true, -1, -3, 10},
        {false, false, -1, 9, 0},   // outside and neither looping nor clamping
        {false, false, -1, -1, 0},
        {false, false, -1, 3, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " clamp " << c.clamp << " lastX " << c.lastX
                                        << " index " << c.index);
        levels->SetLoop(c.loop);
        levels->SetClamp(c.clamp);
        levels->SetLoopLastX(c.lastX);
        EXPECT_EQ(levels->Get(c.index), c.expected);
    }

    levels->SetList(std::vector<int>{});
    levels->SetLoop(true);
    levels->SetLoopLastX(-1);
    EXPECT_EQ(levels->Get(3), 0);  // an empty list has nothing to give (and no modulo by zero)
    // MapIndex reports "no element" as -1, and Get turns that into the default value of the
    // element type.
    EXPECT_EQ(levels->MapIndex(0), -1);
}

TEST_F(AccessorTest, IndexIsSavedUnderKeyAndSubKey) {
    // Nothing is saved yet, so the caller's default comes back.
    EXPECT_EQ(levels->GetIndex(7), 7);
    levels->SetIndex(3);
    EXPECT_EQ(preferences.GetInt("LEVEL_INDEX_main"), 3);
    EXPECT_EQ(levels->GetCurrent(), 13);
    // 3 + 4 = 7 is saved unreduced although the list has five entries; GetCurrent then reads 7 % 5
    // = 2, the value 12.
    levels->IncrementIndex(4);
    EXPECT_EQ(levels->GetIndex(), 7);
    EXPECT_EQ(levels->GetCurrent(), 12);  // looping over the whole list by default

    const int items[] = {1, 2};
    levels->SetList(items);
    levels->Add(std::vector<int>{3, 2});
    // The list is {1, 2, 3, 2} here, and only the first 2 is removed.
    levels->Remove(2);
    EXPECT_EQ(levels->GetList(), (std::vector<int>{1, 3, 2}));
}

}  // namespace

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/bucket_base.h"
#include "core_framework/save_data/save_data_manager.h"

namespace {

// The game's own bucket, which owns the accessor's key.
class ProgressBucket : public BRCore::BucketBase {
public:
    std::string_view GetBucketKey() const override { return "BUCKET_TEST_PROGRESS"; }
    // The bucket lists the bare key; the sub key is not part of its name here, yet entries with a
    // sub key are accepted under it.
    std::vector<std::string_view> KeyNames() const override { return {"LEVEL_INDEX"}; }
};
struct ProjectBuckets : BRCore::SaveDataManager::IDelegate {
    void CreateProjectBuckets(BRCore::SaveDataManager::BucketList& buckets) override {
        buckets.push_back(std::make_unique<ProgressBucket>());
    }
};

class BucketLevels : public BRGameplay::Accessor<std::string, BucketLevels> {
public:
    std::string SetIndexSaveKey() override { return "LEVEL_INDEX"; }
    std::string SetIndexSaveSubKey() override { return "_bonus"; }
    // This switch alone moves the index from the preferences to the saved data.
    bool UseBuckets() override { return true; }
};

TEST(AccessorBuckets, IndexGoesToTheSavedDataUnderBucketKeyAndSubKey) {
    engine::MemoryPreferenceStore preferences;
    BRCore::SaveDataManager store{preferences};
    BRCore::Umbrella::Reset();
    ProjectBuckets project;
    // The buckets are created through the delegate during this call, so it comes before the store
    // is handed to the umbrella.
    ASSERT_TRUE(store.Initialise(&project));
    BRCore::Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr);
    engine::Engine engine;
    // The engine and the store share one preference object, so an index written directly to the
    // preferences would show up in the HasKey check below.
    engine.SetPreferences(&preferences);
    BucketLevels* levels = BucketLevels::Instance();
    levels->SetList({"a", "b", "c"});

    levels->SetIndex(2);
    EXPECT_EQ(store.GetInt("LEVEL_INDEX", 0, "_bonus"), 2);
    EXPECT_EQ(store.GetInt("LEVEL_INDEX", -1), -1);  // the sub key is its own entry
    EXPECT_FALSE(preferences.HasKey("LEVEL_INDEX_bonus"));
    EXPECT_EQ(levels->GetCurrent(), "c");
    // Written behind the accessor's back: GetCurrent reads the index from the store again, and 4 %
    // 3 = 1 gives "b".
    store.SetInt("LEVEL_INDEX", 4, "_bonus");
    EXPECT_EQ(levels->GetCurrent(), "b");
    // The umbrella was given a pointer to the local store and must let go of it before the store
    // is destroyed.
    BRCore::Umbrella::Reset();
}

}  // namespace
