#pragma once
// UpgradeManager: the registry of named upgrades — a saved level and a
// definition each — and the offline-earnings check. One instance serves the
// run (kept across scene loads).
//
// Use: register every upgrade (at most one as the offline-earnings upgrade,
// whose value is the coin income per minute), then Configure once. Levels
// are saved per name ("upgrade_manager_upgrade") and only grow, one per
// Upgrade; Upgrade neither charges nor checks the cap (the button does).
//
// Offline earnings: the away stamp ("while_away_time_stamp", epoch seconds,
// saved as 64-bit decimal text; an older 32-bit stamp is still read) is
// written when the app pauses — and the store is made to write at once, so
// the stamp is on the device even when the store's own pause write ran
// first — and when the player collects. On Configure and on resume, more
// than m_minTimeAway whole seconds away (at most m_maxTimeAway counted)
// opens the offline-earnings pop-up unless one is showing. A wall clock set
// back behind the stamp pays nothing and moves the stamp back to now, so
// the player is not locked out until the clock catches up again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_data.h"

namespace BRGameSettings::GameSettings {
class UpgradeSettings;
class VideoRewardButtonSettings;
}  // namespace BRGameSettings::GameSettings

namespace BRGameplay {

class UpgradeManager : public BRCore::SceneSingleton<UpgradeManager> {
public:
    using StringDelegate = engine::Event<const std::string&>;
    using BasicDelegate = engine::Event<>;
    using UpgradeSettings = BRGameSettings::GameSettings::UpgradeSettings;
    using VideoRewardButtonSettings = BRGameSettings::GameSettings::VideoRewardButtonSettings;

    static constexpr int64_t MIN_TIME_AWAY = 60;
    static constexpr int64_t MAX_TIME_AWAY = 7200;
    static constexpr int MAX_CHANCE_FREE_UPGRADE = 100;
    static constexpr const char* ITEM_UNLOCKED_EVENT = "item_unlocked";

    static inline StringDelegate UpgradeUpgraded;
    static inline BasicDelegate Configured;

    void Init() override {}

    void Register(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData, int defaultLevel = 0);
    void Register(const std::string& name, const UpgradeSettings& upgradeSettings, int defaultLevel = 0);
    void RegisterOfflineEarnings(const std::string& name, const UpgradeSettings& upgradeSettings,
                                 std::shared_ptr<const VideoRewardButtonSettings> videoRewardButtonSettings = nullptr,
                                 int defaultLevel = 0);
    void RegisterOfflineEarnings(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData,
                                 int defaultLevel = 0);
    void UpdateUpgrade(const std::string& name, const UpgradeSettings& upgradeSettings);
    // The definition a settings record converts into.
    static std::shared_ptr<UpgradeData> FromSettings(const UpgradeSettings& settings);

    void Configure(bool useLocalisedStrings = false);
    bool Localised() const { return m_useLocalisedStrings; }

    int GetLevel(const std::string& name) const;
    int64_t GetCost(const std::string& name, int level = -1) const;
    std::string GetCostFormatted(const std::string& name, int level = -1, const std::string& format = "#,##0") const;
    // Capped, with the saved decay taken off (clamped into the decay range).
    float GetValue(const std::string& name, int level = -1) const;
    std::string GetValueFormatted(const std::string& name, int level = -1) const;
    std::string GetName(const std::string& name) const;
    int32_t GetOrder(const std::string& name) const;
    bool IsAtLevelCap(const std::string& name) const;
    int32_t GetGamesPlayedThisBootForVideoReward(const std::string& name) const;
    int32_t GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const;
    int32_t GetFreeUpgradeAfterUpgradingChance(const std::string& name) const;
    bool GetForceUpdateOnHint(const std::string& name) const;
    bool GetFreeUpgradeAfterUpgrading(const std::string& name) const;

    void SetUpgradeHintActive(const std::string& name, bool active);
    bool AreAllHintsActive() const;

    void Upgrade(const std::string& name, bool videoReward = false);
    void TryDecay(const std::string& name);
    const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
    void LastUpgradePurchasedForVideo(const std::string& type) {
        if (m_lastUpgrade == type) m_lastUpgrade.clear();
    }

    static void ResetOfflineTime();
    void EnableOfflineEarnings(bool enabled) { m_hasOfflineEarnings = enabled; }
    void CheckOfflineEarnings();
    int64_t MinTimeAway() const { return m_minTimeAway; }
    int64_t MaxTimeAway() const { return m_maxTimeAway; }

    void OnApplicationPause(bool paused) override;

private:
    int Index(const std::string& name) const;
    const UpgradeData& Data(const std::string& name) const;
    int LevelOr(const std::string& name, int level) const { return level < 0 ? GetLevel(name) : level; }

    std::map<std::string, int> m_upgradeIndex;
    std::vector<int> m_upgradeLevel;
    std::vector<std::shared_ptr<const UpgradeData>> m_upgradeData;
    bool m_useLocalisedStrings = false;
    int m_nUpgrades = 0;
    std::vector<bool> m_hintsActive;
    std::string m_offlineEarningsKey;
    bool m_initialised = false;
    int64_t m_minTimeAway = 0;  // seconds
    int64_t m_maxTimeAway = 0;
    bool m_hasOfflineEarnings = false;
    std::string m_lastUpgrade;
    std::shared_ptr<const VideoRewardButtonSettings> m_offlineEarningsButtonSettings;
};

}  // namespace BRGameplay
