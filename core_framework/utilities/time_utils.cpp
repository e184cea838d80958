/*
 * Converts between epoch milliseconds and UTC calendar fields with the std::chrono calendar types.
 * Methods that need the present moment take it through GetEpochTimeMills, and the date strings are
 * built from the fields GetDateTimeFromEpochTime splits out. ConvertDateTimeToEpochTime goes the
 * other way. Local time enters only in GetUTCOffsetHours.
 */
#include "core_framework/utilities/time_utils.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/platform/clock.h"

namespace BRCore {

namespace {

using namespace std::chrono;

constexpr const char* MONTH_NAMES[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Floor, not truncation, so times before the epoch land on the right day: -1 ms belongs to 31
// December 1969.
sys_days DaysOf(int64_t ms) { return floor<days>(sys_time<milliseconds>(milliseconds(ms))); }

}  // namespace

// The fields are not checked, so the month must be within 1..12. A day past the end of its month
// counts on into the next one: 31 April answers for 1 May.
int DateTime::DayOfWeek() const {
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    return static_cast<int>(weekday(sys_days(ymd)).c_encoding());
}

int64_t TimeUtils::GetEpochTimeMills() { return engine::Clock::NowMs(); }

int64_t TimeUtils::GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }

int64_t TimeUtils::GetTimeMills(int year, int month, int day) {
    // The range test comes before the casts because the chrono types hold small values only, and a
    // month such as 257 might otherwise turn into a valid one.
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    // Catches days the month does not have, such as 30 February, or the 29th outside a leap year.
    if (!ymd.ok()) return 0;
    const int64_t ms = duration_cast<milliseconds>(sys_days(ymd).time_since_epoch()).count();
    return ms > 0 ? ms : 0;
}

int TimeUtils::GetUTCOffsetHours() {
    const std::time_t now = static_cast<std::time_t>(GetEpochTimeSeconds());
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving in force: 19800 (5:30)
    // gives 5, and -12600 gives -3.
    return static_cast<int>(local.tm_gmtoff / 3600);
}

DateTime TimeUtils::GetDateTimeFromEpochTime(int64_t ms) {
    const sys_days dayStart = DaysOf(ms);
    const year_month_day ymd(dayStart);
    // The day start was floored, so the rest is not negative even before the epoch: -1 ms leaves
    // 86399999, which splits into 23:59:59.999.
    int64_t rest = ms - duration_cast<milliseconds>(dayStart.time_since_epoch()).count();  // 0 .. 86399999
    DateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    out.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    out.second = static_cast<int>(rest / 1000);
    out.millisecond = static_cast<int>(rest % 1000);
    return out;
}

std::string TimeUtils::GetDateStringFromEpochTime(int64_t ms) {
    const DateTime d = GetDateTimeFromEpochTime(ms);
    return std::to_string(d.day) + " " + MONTH_NAMES[d.month - 1] + " " + std::to_string(d.year);
}

std::string TimeUtils::GetDateStringAsNumberFormatFromEpochTime(int64_t ms) {
    const DateTime d = GetDateTimeFromEpochTime(ms);
    char buf[32];
    // The second modulo keeps negative years within 0..99: -5 gives 95.
    const int year = ((d.year % 100) + 100) % 100;
    std::snprintf(buf, sizeof buf, "%d.%02d.%02d", d.day, d.month, year);
    return buf;
}

int TimeUtils::GetDayOfTheWeek(int offset) {
    const sys_days today = DaysOf(GetEpochTimeMills());
    // The offset is added to the day count, so negative offsets and those beyond a week need no
    // wrapping by hand.
    return static_cast<int>(weekday(today + days(offset)).c_encoding());
}

int64_t TimeUtils::ConvertDateTimeToEpochTime(const DateTime& date) {
    const year_month_day ymd{std::chrono::year(date.year), std::chrono::month(static_cast<unsigned>(date.month)),
                             std::chrono::day(static_cast<unsigned>(date.day))};
    int64_t ms = duration_cast<milliseconds>(sys_days(ymd).time_since_epoch()).count();
    // Hours, minutes and seconds are simply summed, so values outside their usual range carry
    // over: hour 25 is 01:00 the next day. Widening before the multiplication matters, as 597
    // hours in milliseconds already overflow a 32-bit int.
    ms += int64_t{date.hour} * 3600000 + int64_t{date.minute} * 60000 + int64_t{date.second} * 1000 + date.millisecond;
    // Half a millisecond or more rounds away from the whole millisecond below.
    if (date.microsecond >= 500) ms += 1;
    else if (date.microsecond <= -500) ms -= 1;
    return ms;
}

double TimeUtils::MillisecondsToSeconds(int64_t ms) { return ms == 0 ? 0.0 : static_cast<double>(ms) / 1000.0; }

}  // namespace BRCore
