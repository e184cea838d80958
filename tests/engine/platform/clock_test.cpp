/*
 * Checks the clock in its two states, following the system time and pinned to a fixed value. The
 * state is static and shared by the whole process, so the fixture resets it after each test.
 */
#include "engine/platform/clock.h"

#include <chrono>

#include <gtest/gtest.h>

namespace engine {
namespace {

int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ClockTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early, so a pinned time can't leak into later
    // tests.
    void TearDown() override { Clock::ResetToSystem(); }
};

TEST_F(ClockTest, PinnedClockHoldsAndMovesExactly) {
    Clock::SetForTesting(1'620'000'000'123);
    EXPECT_TRUE(Clock::IsPinned());
    EXPECT_EQ(Clock::NowMs(), 1'620'000'000'123);
    Clock::AdvanceForTesting(120'000);
    EXPECT_EQ(Clock::NowMs(), 1'620'000'120'123);
    Clock::AdvanceForTesting(-1'000);
    EXPECT_EQ(Clock::NowMs(), 1'620'000'119'123);
    Clock::SetForTesting(0);
    EXPECT_EQ(Clock::NowMs(), 0);
}

TEST_F(ClockTest, SystemClockIsEpochMillisecondsAndAdvancePinsIt) {
    const int64_t before = SystemMs();
    const int64_t now = Clock::NowMs();
    EXPECT_FALSE(Clock::IsPinned());
    // The reading is bracketed by two system readings, which avoids guessing a tolerance.
    EXPECT_GE(now, before);
    EXPECT_LE(now, SystemMs());

    Clock::AdvanceForTesting(60'000);
    const int64_t pinned = Clock::NowMs();
    EXPECT_TRUE(Clock::IsPinned());
    EXPECT_GE(pinned, before + 60'000);
    EXPECT_LE(pinned, SystemMs() + 60'000);
    EXPECT_EQ(Clock::NowMs(), pinned);  // no longer moves by itself

    Clock::ResetToSystem();
    // A clock still pinned would read about 60 seconds ahead and fail here.
    EXPECT_LE(Clock::NowMs(), SystemMs());
}

} // namespace
} // namespace engine
