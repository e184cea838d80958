/*
 * Drives UseStatsManager through simulated launches, pauses and resumes, with the clock pinned at
 * T0 and preferences held in memory. Launch opens a new SaveDataManager over the fixture's prefs,
 * hands it to a new manager, runs the test's checks, then pauses and saves, so counts pass from
 * one launch to the next through prefs. Tests about session timing and missing storage skip Launch
 * and call Initialise and DoOnApplicationPause themselves, advancing the clock between calls.
 * Expected times are therefore exact sums rather than ranges.
 */
#include "core_framework/usage_stats/use_stats_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core_framework/events/core_events.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/platform/clock.h"
#include "engine/platform/preference_store.h"

using BRCore::SaveDataManager;
using BRCore::Stats::UseStatsManager;

namespace {

constexpr int64_t T0 = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC

class UseStatsTest : public ::testing::Test {
protected:
    // Outlives the stores that Launch opens, which is what lets a second launch see the first
    // one's counts. GoogleTest builds a new fixture for each test, so nothing carries over between
    // tests.
    engine::MemoryPreferenceStore prefs;

    void SetUp() override { engine::Clock::SetForTesting(T0); }
    // The pinned clock and the event listeners are global state. The plays test registers a lambda
    // that refers to one of its local variables, so leaving it registered would let a later
    // announcement write to a dead variable.
    void TearDown() override {
        engine::Clock::ResetToSystem();
        BRCore::CoreEvents::RemoveAllListenersForTesting();
    }

    // One launch: the store is loaded, the boot counted, and (like the app
    // on exit) everything written.
    template <class F> void Launch(F&& during) {
        // Declared before the manager, which is given a pointer to it, so that it is destroyed
        // after the manager.
        SaveDataManager store(prefs);
        // A failed ASSERT returns from Launch, not from the test that called it, so the test's
        // later lines still run.
        ASSERT_TRUE(store.Initialise(nullptr));
        UseStatsManager stats;
        stats.Initialise(&store);
        during(stats, store);
        // Pausing puts the foreground time and the session's end stamp into the store, so it has
        // to come before Save for them to be written.
        stats.DoOnApplicationPause(true);
        store.Save();
    }
};

TEST_F(UseStatsTest, FirstAndSecondBoot) {
    Launch([](UseStatsManager& s, SaveDataManager& store) {
        EXPECT_EQ(s.GetNumberOfBoots(), 1);
        EXPECT_EQ(s.GetNumberOfBootsThisVersion(), 0) << "the first boot of a version counts 0 here";
        EXPECT_EQ(s.GetNumberOfSessions(), 0) << "the launch is not a session";
        EXPECT_EQ(s.GetInstallTime(), T0);
        EXPECT_EQ(store.GetString("current_install_version"), "0.0.1.0");
        EXPECT_EQ(store.GetString("original_install_version"), "0.0.1.0");
        EXPECT_FALSE(s.GetHasBeenUpdated());
    });
    // One hour in milliseconds. The install time must stay at T0, so the second launch sees
    // exactly this much time since install.
    engine::Clock::AdvanceForTesting(3'600'000);
    Launch([](UseStatsManager& s, SaveDataManager&) {
        EXPECT_EQ(s.GetNumberOfBoots(), 2);
        EXPECT_EQ(s.GetNumberOfBootsThisVersion(), 1);
        EXPECT_EQ(s.GetInstallTime(), T0) << "set once";
        EXPECT_EQ(s.GetTimeSinceInstallTime(), 3'600'000);
    });
}

TEST_F(UseStatsTest, NewVersionRestartsThePerVersionCounts) {
    {
        // The inner block closes this store before Launch opens its own over the same prefs. Its
        // saved values play the part of an earlier version's run.
        SaveDataManager store(prefs);
        ASSERT_TRUE(store.Initialise(nullptr));
        store.SetInt("stats_boot_count", 5);
        store.SetInt("stats_boot_count_this_version", 4);
        store.SetInt("stats_session_count", 8);
        store.SetInt("stats_session_count_this_version", 3);
        store.SetString("current_install_version", "0.0.0.9");
        store.SetString("original_install_version", "0.0.0.9");
        store.Save();
    }
    Launch([](UseStatsManager& s, SaveDataManager& store) {
        EXPECT_EQ(s.GetNumberOfBoots(), 6);
        EXPECT_EQ(s.GetNumberOfBootsThisVersion(), 0);
        EXPECT_EQ(s.GetNumberOfSessions(), 8);
        EXPECT_EQ(s.GetNumberOfSessionsThisVersion(), 0);
        EXPECT_EQ(store.GetString("current_install_version"), "0.0.1.0");
        EXPECT_EQ(store.GetString("original_install_version"), "0.0.0.9");
        EXPECT_TRUE(s.GetHasBeenUpdated());
    });
}

TEST_F(UseStatsTest, ForegroundTimeAccumulatesAcrossSessions) {
    SaveDataManager store(prefs);
    ASSERT_TRUE(store.Initialise(nullptr));
    // Ten seconds left by earlier sessions. The 90 seconds that follow must be added to them,
    // 10,000 + 90,000 = 100,000, and not replace them.
    store.SetLong("accumulative_session_time", 10'000);
    UseStatsManager stats;  // the session starts when the manager is made
    stats.Initialise(&store);
    engine::Clock::AdvanceForTesting(90'000);
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(store.GetLong("accumulative_session_time"), 100'000);
    EXPECT_EQ(store.GetLong("stats_session_finished_time_stamp"), T0 + 90'000);

    engine::Clock::AdvanceForTesting(50'000);  // in the background
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(store.GetLong("accumulative_session_time"), 100'000) << "a second pause adds nothing";

    // Coming back from a pause is what counts a session, so the number goes from 0 to 1 here. The
    // new session starts at T0 + 90,000 + 50,000, and the background time is left out of the
    // total.
    stats.DoOnApplicationPause(false);
    EXPECT_EQ(stats.GetNumberOfSessions(), 1);
    EXPECT_EQ(stats.GetNumberOfSessionsThisVersion(), 1);
    EXPECT_EQ(stats.GetSessionStartTime(), T0 + 140'000);
    engine::Clock::AdvanceForTesting(2'500);
    // The running session is included without another pause: 100,000 stored plus 2,500 so far. The
    // reading in seconds drops the remaining half second.
    EXPECT_EQ(stats.GetAccumulativeSessionTime(), 102'500);
    EXPECT_EQ(stats.GetAccumulativeSessionTimeSeconds(), 102);
}

TEST_F(UseStatsTest, PlaysAreCountedAndAnnounced) {
    int announced = 0;
    // Registered once and kept through both launches, so it hears two plays from the first and one
    // from the second.
    BRCore::CoreEvents::newPlayRecorded.Add([&] { ++announced; });
    Launch([&](UseStatsManager& s, SaveDataManager&) {
        s.RecordANewPlay();
        s.RecordANewPlay();
        EXPECT_EQ(s.GetNumberOfPlaysThisBoot(), 2);
    });
    Launch([&](UseStatsManager& s, SaveDataManager&) {
        // The per-boot count belongs to the new manager and starts again, while the total
        // continues from the store: 2 + 1 = 3.
        s.RecordANewPlay();
        EXPECT_EQ(s.GetNumberOfPlaysThisBoot(), 1);
        EXPECT_EQ(s.GetTotalNumberOfPlays(), 3);
    });
    EXPECT_EQ(announced, 3);
}

TEST_F(UseStatsTest, WithoutAStoreEverythingReadsZero) {
    UseStatsManager stats;
    stats.Initialise(nullptr);
    stats.DoOnApplicationPause(true);
    stats.DoOnApplicationPause(false);
    stats.RecordANewPlay();
    EXPECT_EQ(stats.GetNumberOfBoots(), 0);
    EXPECT_EQ(stats.GetNumberOfSessions(), 0);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 0);
    EXPECT_EQ(stats.GetInstallTime(), 0);
    // The play count of this boot works without a store, unlike the total, which stays at 0.
    EXPECT_EQ(stats.GetNumberOfPlaysThisBoot(), 1);
    EXPECT_FALSE(stats.GetHasBeenUpdated());
}

// Sets the local zone for one test and puts the old one back however the
// test ends, so a failed assertion cannot change the zone of later tests.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* old = std::getenv("TZ")) m_saved = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (m_saved) setenv("TZ", m_saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    // Empty when TZ was not set at all, in which case the destructor removes the variable instead
    // of setting it.
    std::optional<std::string> m_saved;
};

TEST_F(UseStatsTest, DaysSinceInstall) {
    // Counting by calendar date depends on the local zone. In another zone the three hours below
    // might not cross midnight.
    const ScopedZone utc("UTC");
    SaveDataManager store(prefs);
    ASSERT_TRUE(store.Initialise(nullptr));
    UseStatsManager stats;
    stats.Initialise(&store);  // installed 22:13 UTC
    // Three hours are less than a full day, so the first count is 0, but the date has moved from
    // the 14th to the 15th, so the second is 1.
    engine::Clock::AdvanceForTesting(3 * 3'600'000);  // 01:13 the next day
    EXPECT_EQ(stats.NumberOfDaysSinceInstall(), 0);
    EXPECT_EQ(stats.NumberOfDaysSinceInstallIgnoringTime(), 1);
    // Now 51 hours after install: two full days, but three dates on, from the 14th to the 17th.
    engine::Clock::AdvanceForTesting(2 * 86'400'000);
    EXPECT_EQ(stats.NumberOfDaysSinceInstall(), 2);
    EXPECT_EQ(stats.NumberOfDaysSinceInstallIgnoringTime(), 3);
    EXPECT_EQ(stats.DateTimeSinceInstall().time_since_epoch().count(), T0);
}

}  // namespace
