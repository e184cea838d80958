/*
 * Keeps usage counters and time stamps in the save store and derives ages and durations from them
 * on demand. Initialise attaches the store; until then the counters read 0 and nothing is saved.
 * Pausing banks the running session time, and resuming counts a session and restarts its clock, so
 * m_sessionStartTime and m_paused together decide what the accumulated time includes. Times are in
 * milliseconds.
 */
#include "core_framework/usage_stats/use_stats_manager.h"

#include <ctime>

#include "core_framework/events/core_events.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/utilities/application.h"
#include "engine/platform/clock.h"

namespace BRCore::Stats {
namespace {

using Keys = BucketUseStats;
constexpr int64_t MS_PER_DAY = 86'400'000;

int64_t Now() { return engine::Clock::NowMs(); }

// Local time minus UTC at `ms`, in milliseconds.
int64_t UtcOffsetMs(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    // A failed conversion counts as no offset, so local time then equals UTC. A zone two hours
    // ahead gives 7200 * 1000 = 7,200,000.
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 86,400,000 gives 0,
// but FloorDiv gives -1, the day before day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// The clock starts at construction, so the time from launch to the first pause is counted although
// the launch is not a session.
UseStatsManager::UseStatsManager() : m_sessionStartTime(Now()) {}

void UseStatsManager::Initialise(SaveDataManager* store) {
    m_store = store;
    if (!m_store) return;
    const std::string version(Application::APPLICATION_VERSION);
    // A stored 0 means not set yet, so the install time is written on the first boot and kept
    // afterwards.
    if (m_store->GetLong(Keys::INSTALL_TIME) == 0) m_store->SetLong(Keys::INSTALL_TIME, Now());
    AddToCount(Keys::BOOT_COUNT);
    AddToCount(Keys::BOOT_COUNT_THIS_VERSION);
    if (m_store->GetString(Keys::CURRENT_INSTALL_VERSION) != version) {
        m_store->SetInt(Keys::SESSION_COUNT_THIS_VERSION, 0);
        m_store->SetInt(Keys::BOOT_COUNT_THIS_VERSION, 0);
        m_store->SetString(Keys::CURRENT_INSTALL_VERSION, version);
    }
    // Written only while empty, so it survives updates and GetHasBeenUpdated can compare it with
    // the running version.
    if (m_store->GetString(Keys::ORIGINAL_INSTALL_VERSION).empty())
        m_store->SetString(Keys::ORIGINAL_INSTALL_VERSION, version);
}

void UseStatsManager::DoOnApplicationPause(bool paused) {
    if (paused) {
        if (m_store) {
            m_store->SetLong(Keys::SESSION_FINISHED_TIME_STAMP, Now());
            // Must run before m_paused is set: GetAccumulativeSessionTime adds the running part
            // only while not paused. A second pause in a row therefore stores the same total
            // again.
            m_store->SetLong(Keys::ACCUMULATIVE_SESSION_TIME, GetAccumulativeSessionTime());
        }
        m_paused = true;
        return;
    }
    AddToCount(Keys::SESSION_COUNT);
    AddToCount(Keys::SESSION_COUNT_THIS_VERSION);
    // Restarting the clock here keeps the time spent in the background out of the accumulated
    // total.
    m_sessionStartTime = Now();
    m_paused = false;
}

void UseStatsManager::RecordANewPlay() {
    // Held in memory only, so it counts without a store and starts from 0 at each launch.
    ++m_gamesPlayedThisBoot;
    AddToCount(Keys::TOTAL_NUMBER_OF_PLAYS);
    CoreEvents::SendNewPlayRecordedEvent();
}

int UseStatsManager::GetCount(std::string_view key) const { return m_store ? m_store->GetInt(key, 0) : 0; }

void UseStatsManager::AddToCount(std::string_view key) {
    if (m_store) m_store->SetInt(key, m_store->GetInt(key, 0) + 1);
}

int UseStatsManager::GetNumberOfBoots() const { return GetCount(Keys::BOOT_COUNT); }
int UseStatsManager::GetNumberOfBootsThisVersion() const { return GetCount(Keys::BOOT_COUNT_THIS_VERSION); }
int UseStatsManager::GetNumberOfSessions() const { return GetCount(Keys::SESSION_COUNT); }
int UseStatsManager::GetNumberOfSessionsThisVersion() const { return GetCount(Keys::SESSION_COUNT_THIS_VERSION); }
int UseStatsManager::GetTotalNumberOfPlays() const { return GetCount(Keys::TOTAL_NUMBER_OF_PLAYS); }
int UseStatsManager::GetInterstitialsWatched() const { return GetCount(Keys::INTERSTITIALS_WATCHED); }

int64_t UseStatsManager::GetInstallTime() const { return m_store ? m_store->GetLong(Keys::INSTALL_TIME) : 0; }
int64_t UseStatsManager::GetLastSessionFinishedTimeStamp() const {
    return m_store ? m_store->GetLong(Keys::SESSION_FINISHED_TIME_STAMP) : 0;
}

int64_t UseStatsManager::GetTimeSinceSessionStartTime() const { return Now() - m_sessionStartTime; }
int64_t UseStatsManager::GetTimeSinceInstallTime() const { return Now() - GetInstallTime(); }

// While running, the total is the banked time plus the current stretch: 60,000 stored and a start
// 5,000 ms ago give 65,000. While paused, that stretch is already in the stored value.
int64_t UseStatsManager::GetAccumulativeSessionTime() const {
    int64_t stored = m_store ? m_store->GetLong(Keys::ACCUMULATIVE_SESSION_TIME) : 0;
    return m_paused ? stored : stored + (Now() - m_sessionStartTime);
}

bool UseStatsManager::GetHasBeenUpdated() const {
    if (!m_store) return false;
    return m_store->GetString(Keys::ORIGINAL_INSTALL_VERSION) != Application::APPLICATION_VERSION;
}

UseStatsManager::UtcTime UseStatsManager::DateTimeSinceInstall() const {
    return UtcTime{std::chrono::milliseconds{GetInstallTime()}};
}

int UseStatsManager::NumberOfDaysSinceInstall() const {
    int64_t now = Now();
    int64_t localNow = now + UtcOffsetMs(now);
    return static_cast<int>((localNow - GetInstallTime()) / MS_PER_DAY);
}

// Compares day numbers, not elapsed time. At a zero offset, an install at 23:00 read at 01:00 the
// next day gives 1 here, while NumberOfDaysSinceInstall gives 0 for the two hours.
int UseStatsManager::NumberOfDaysSinceInstallIgnoringTime() const {
    int64_t now = Now();
    int64_t localDay = FloorDiv(now + UtcOffsetMs(now), MS_PER_DAY);
    int64_t installDay = FloorDiv(GetInstallTime(), MS_PER_DAY);
    return static_cast<int>(localDay - installDay);
}

}  // namespace BRCore::Stats
