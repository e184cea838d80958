#pragma once
// TimeUtils: the system clock in epoch milliseconds (the clock of every
// subsystem), epoch seconds, the UTC offset and UTC calendar conversions.
// Everything reads engine::Clock, so tests can pin the time.

#include <cstdint>
#include <string>

namespace BRCore {

// A UTC calendar date and time (proleptic Gregorian calendar).
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int microsecond = 0;  // below the millisecond; rounded by ConvertDateTimeToEpochTime

    // 0 Sunday .. 6 Saturday.
    int DayOfWeek() const;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class TimeUtils {
public:
    static int64_t GetEpochTimeMills();
    // GetEpochTimeMills / 1000, cut toward zero.
    static int64_t GetEpochTimeSeconds();
    // Epoch milliseconds of that UTC date at 00:00; 0 when the date is not
    // later than the epoch or is not a valid date.
    static int64_t GetTimeMills(int year, int month, int day);
    // Whole hours of local time minus UTC, now (cut toward zero).
    static int GetUTCOffsetHours();
    static DateTime GetDateTimeFromEpochTime(int64_t ms);
    // "5 March 2021": day without a leading zero, the month's English name.
    static std::string GetDateStringFromEpochTime(int64_t ms);
    // "5.03.21": day, two-digit month, the year's last two digits.
    static std::string GetDateStringAsNumberFormatFromEpochTime(int64_t ms);
    // Day of the week (0 Sunday .. 6 Saturday) `offset` days after today, UTC.
    static int GetDayOfTheWeek(int offset);
    // Rounded to the nearest whole millisecond.
    static int64_t ConvertDateTimeToEpochTime(const DateTime& date);
    static double MillisecondsToSeconds(int64_t ms);
};

}  // namespace BRCore
