#pragma once
// UseStatsManager: how this install is used — boots, sessions, plays,
// install time, accumulated foreground time and the build versions of the
// first and the latest boot — kept in the bucket "BUCKET_USE_STATS".
//
// A boot is one launch of the program (Initialise runs once per launch). A
// session is counted only when the application comes back from the
// background (a resume); the launch itself is not a session.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace BRCore {
class SaveDataManager;
}

namespace BRCore::Stats {

class UseStatsManager {
public:
    static constexpr std::string_view TRIGGER_TYPE_SESSION_COUNT = "session_count";
    static constexpr std::string_view TRIGGER_TYPE_BOOT_COUNT = "boot_count";
    static constexpr std::string_view TRIGGER_TYPE_TIME_SINCE_INSTALL = "time_since_install";
    static constexpr std::string_view TRIGGER_TYPE_TIME_SINCE_SESSION_START = "time_since_session_start";
    static constexpr std::string_view TRIGGER_TYPE_TIME_SINCE_LAST_OFFER = "time_since_last_offer";

    using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

    UseStatsManager();

    // Counts this boot. `store` may be null: every saved reader then answers 0.
    void Initialise(SaveDataManager* store);
    void DoOnApplicationPause(bool paused);
    void RecordANewPlay();

    int GetNumberOfBoots() const;
    int GetNumberOfBootsThisVersion() const;
    int GetNumberOfSessions() const;
    int GetNumberOfSessionsThisVersion() const;
    int GetTotalNumberOfPlays() const;
    int GetInterstitialsWatched() const;
    int64_t GetInstallTime() const;
    int64_t GetLastSessionFinishedTimeStamp() const;

    int GetNumberOfPlaysThisBoot() const { return m_gamesPlayedThisBoot; }
    int64_t GetSessionStartTime() const { return m_sessionStartTime; }
    int64_t GetTimeSinceSessionStartTime() const;
    int64_t GetTimeSinceInstallTime() const;
    int64_t GetAccumulativeSessionTime() const;
    int64_t GetAccumulativeSessionTimeSeconds() const { return GetAccumulativeSessionTime() / 1000; }
    bool GetHasBeenUpdated() const;

    UtcTime DateTimeSinceInstall() const;
    // Whole days from the install (UTC) to now (local time), both read as
    // plain calendar values.
    int NumberOfDaysSinceInstall() const;
    int NumberOfDaysSinceInstallIgnoringTime() const;

private:
    int GetCount(std::string_view key) const;
    void AddToCount(std::string_view key);

    SaveDataManager* m_store = nullptr;
    int m_gamesPlayedThisBoot = 0;
    int64_t m_sessionStartTime = 0;
    bool m_paused = false;
};

}  // namespace BRCore::Stats
