/*
 * Checks the conversions between epoch milliseconds, calendar dates and display texts, and the
 * handling of version numbers. Tests that depend on the current time pin the clock and are built
 * on PinnedClock, which gives the system clock back; the others are pure calculations on fixed
 * values. Most expected values are worked out from one known Friday, so weekday and date results
 * can be checked by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core_framework/utilities/application.h"
#include "core_framework/utilities/time_utils.h"
#include "engine/platform/clock.h"

using BRCore::Application;
using BRCore::DateTime;
using BRCore::TimeUtils;

namespace {

constexpr int64_t MARCH_5_2021 = 1614902400000;  // a Friday, 00:00 UTC
constexpr int64_t DAY = 86400000;

class PinnedClock : public ::testing::Test {
protected:
    // Only the reset is shared; each test on this fixture pins its own moment.
    void TearDown() override { engine::Clock::ResetToSystem(); }
};

}  // namespace

TEST_F(PinnedClock, EpochTimeFollowsTheClock) {
    engine::Clock::SetForTesting(1001999);
    EXPECT_EQ(TimeUtils::GetEpochTimeMills(), 1001999);
    EXPECT_EQ(TimeUtils::GetEpochTimeSeconds(), 1001);
    // Minus one and a half seconds gives -1. Rounding down would give -2.
    engine::Clock::SetForTesting(-1500);
    EXPECT_EQ(TimeUtils::GetEpochTimeSeconds(), -1);  // toward zero
}

TEST(TimeUtils, DateToEpoch) {
    struct Case {
        int y, m, d;
        int64_t ms;
    };
    // Dates before 1970 and dates that do not exist, such as 29 February 2023 or month 13, answer
    // 0. That is also the answer for 1 January 1970, so a caller cannot tell them apart by the
    // result.
    const Case cases[] = {
        {2021, 3, 5, MARCH_5_2021}, {1970, 1, 1, 0},         {1969, 12, 31, 0}, {1900, 6, 1, 0},
        {1970, 1, 2, DAY},          {2024, 2, 29, 1709164800000}, {2023, 2, 29, 0}, {2021, 13, 1, 0},
        {2021, 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeUtils::GetTimeMills(c.y, c.m, c.d), c.ms) << c.y << "-" << c.m << "-" << c.d;
}

TEST(TimeUtils, EpochToDateAndBack) {
    // The negative samples need the day to be rounded down, not toward zero, or they would land on
    // the wrong date. The last sample is the final millisecond of the year 9999.
    const int64_t samples[] = {0, MARCH_5_2021 + 13 * 3600000 + 7 * 60000 + 9 * 1000 + 42, -1, -DAY - 1,
                               253402300799999};
    for (int64_t ms : samples) EXPECT_EQ(TimeUtils::ConvertDateTimeToEpochTime(TimeUtils::GetDateTimeFromEpochTime(ms)), ms);

    const DateTime d = TimeUtils::GetDateTimeFromEpochTime(-1);
    EXPECT_EQ(d, (DateTime{1969, 12, 31, 23, 59, 59, 999, 0}));

    // Microseconds round to the nearest millisecond, with a half going up: 10 ms and 500 µs become
    // 11 ms, while 499 µs leave 10 ms.
    DateTime half{2021, 3, 5, 0, 0, 0, 10, 500};
    EXPECT_EQ(TimeUtils::ConvertDateTimeToEpochTime(half), MARCH_5_2021 + 11);
    half.microsecond = 499;
    EXPECT_EQ(TimeUtils::ConvertDateTimeToEpochTime(half), MARCH_5_2021 + 10);
}

TEST(TimeUtils, DateTexts) {
    // The five seconds past midnight do not show in the text.
    EXPECT_EQ(TimeUtils::GetDateStringFromEpochTime(MARCH_5_2021 + 5000), "5 March 2021");
    // The month is padded to two digits but the day is not, and the year keeps its last two
    // digits.
    EXPECT_EQ(TimeUtils::GetDateStringAsNumberFormatFromEpochTime(MARCH_5_2021), "5.03.21");
    EXPECT_EQ(TimeUtils::GetDateStringFromEpochTime(TimeUtils::GetTimeMills(2005, 12, 25)), "25 December 2005");
    EXPECT_EQ(TimeUtils::GetDateStringAsNumberFormatFromEpochTime(TimeUtils::GetTimeMills(2005, 12, 25)), "25.12.05");
    EXPECT_DOUBLE_EQ(TimeUtils::MillisecondsToSeconds(1500), 1.5);
    EXPECT_DOUBLE_EQ(TimeUtils::MillisecondsToSeconds(0), 0.0);
}

TEST_F(PinnedClock, UtcOffsetIsWholeHoursOfTheLocalZone) {
    const char* previous = std::getenv("TZ");
    // Copied before the loop changes TZ, since the pointer from getenv may not survive setenv. The
    // checks in the loop do not return early, so the restoring lines below are reached after a
    // failed one too.
    const std::string saved = previous ? previous : "";
    // The offset can depend on the date through daylight saving. On this day St. John's is at
    // -3:30 and Kolkata at +5:30, and the half hours are dropped toward zero, giving -3 and 5.
    engine::Clock::SetForTesting(MARCH_5_2021);
    struct Case {
        const char* zone;
        int hours;
    };
    for (const Case& c : {Case{"UTC", 0}, Case{"Asia/Kolkata", 5}, Case{"America/St_Johns", -3}, Case{"Asia/Tokyo", 9}}) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(TimeUtils::GetUTCOffsetHours(), c.hours) << c.zone;
    }
    if (previous) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST_F(PinnedClock, DayOfTheWeekWrapsBothWays) {
    engine::Clock::SetForTesting(MARCH_5_2021 + 23 * 3600000);  // late on a Friday
    const int offsets[] = {0, 1, 2, -5, -6, 9, -365};
    // Sunday is 0 and the pinned Friday is 5. Two days on, 7 wraps to 0; six days back, -1 wraps
    // to 6; and 365 days back is 52 weeks and one day, a Thursday, 4.
    const int expected[] = {5, 6, 0, 0, 6, 0, 4};
    for (size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(TimeUtils::GetDayOfTheWeek(offsets[i]), expected[i]) << offsets[i];
    EXPECT_EQ(TimeUtils::GetDateTimeFromEpochTime(MARCH_5_2021).DayOfWeek(), 5);
}

TEST(Application, VersionPieces) {
    EXPECT_EQ(Application::GetApplicationVersion(), "0.0.1.0");
    EXPECT_EQ(Application::GetApplicationVersion(3), "0.0.1");
    EXPECT_EQ(Application::GetApplicationVersion(4), "0.0.1.0");
    // More pieces than the version has are filled up with zeros, and a request for none still
    // gives the first piece.
    EXPECT_EQ(Application::GetApplicationVersion(6), "0.0.1.0.0.0");
    EXPECT_EQ(Application::GetApplicationVersion(1), "0");
    EXPECT_EQ(Application::GetApplicationVersion(0), "0");
}

TEST(Application, PrecedesVersionComparesPiecesAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool precedes;
    };
    // Missing pieces count as zero, so "1.2" does not precede "1.2.0". A piece that is not a
    // number ranks below 1, and one too long for a 64-bit integer must still rank above 1 instead
    // of wrapping round.
    const Case cases[] = {
        {"1.2.3", "1.10.0", true}, {"1.10.0", "1.2.3", false}, {"1.2.3", "1.2.3", false},
        {"1.2.3", "1.2", false},   {"1.2", "1.2.1", true},     {"1.2", "1.2.0", false},
        {"2", "10", true},         {"0.0.1.0", "0.0.2", true}, {"1.x", "1.1", true},
        {"1.1", "1.x", false},     {"", "0.1", true},          {"99999999999999999999999", "1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::PrecedesVersion(c.a, c.b), c.precedes) << c.a << " vs " << c.b;
}
