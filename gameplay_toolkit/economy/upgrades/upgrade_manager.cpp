/*
 * Keeps the registered upgrades with their levels and hint flags, and offers earnings for time
 * spent away. Register gives a name one index into three parallel vectors, and queries use it to
 * find the definition and level, leaving the arithmetic to UpgradeData. Upgrades are to be
 * registered before Configure, which fixes the text mode, runs the first offline check and then
 * announces that the manager is ready. Later, a pause stores a time stamp and a resume compares
 * the clock with it. Levels, decay and the stamp live in the save store; definitions and hint
 * flags are held in memory.
 */
#include "gameplay_toolkit/economy/upgrades/upgrade_manager.h"

#include <algorithm>
#include <limits>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/platform/clock.h"
#include "game_settings/gameplay/upgrade_settings.h"
#include "game_settings/gameplay/video_reward_button_settings.h"
#include "gameplay_toolkit/economy/offline_earnings/offline_earnings_pop_up.h"
#include "player_services/analytics/generic_event.h"

namespace BRGameplay {

namespace {

using Keys = BRCore::BucketGameplaySubmodule;

// Whole seconds, the unit of the saved stamp and of m_minTimeAway and m_maxTimeAway.
int64_t NowSeconds() { return engine::Clock::NowMs() / 1000; }

// The saved stamp: 64-bit decimal text, or the 32-bit integer older saves
// kept; `fallback` when there is neither.
int64_t ReadStamp(int64_t fallback) {
    // The lowest value of the type marks a missing entry, so a stored 0 still counts as a real
    // stamp.
    constexpr int64_t NONE_LONG = std::numeric_limits<int64_t>::min();
    const int64_t stamp = Brelvo::GetLong(Keys::WHILE_AWAY_TIME_STAMP, NONE_LONG);
    if (stamp != NONE_LONG) return stamp;
    constexpr int32_t NONE_INT = std::numeric_limits<int32_t>::min();
    const int32_t old = Brelvo::GetInt(Keys::WHILE_AWAY_TIME_STAMP, NONE_INT);
    return old != NONE_INT ? old : fallback;
}

void WriteStamp(int64_t seconds) { Brelvo::SetLong(Keys::WHILE_AWAY_TIME_STAMP, seconds); }

}  // namespace

// ------------------------------------------------------------ registration

std::shared_ptr<UpgradeData> UpgradeManager::FromSettings(const UpgradeSettings& settings) {
    auto data = std::make_shared<UpgradeData>();
    data->SetName(settings.upgradeName);
    data->SetCostFormatString(settings.costFormat);
    data->SetBenefitFormatString(settings.benefitFormat);
    data->SetOrder(settings.order);
    data->SetFreeUpgradeAfterUpgrading(settings.freeUpgradeAfterUpgrading);
    UpgradeValue value;
    // A missing group keeps the defaults of its record: a value or cost of 0 at every level, no
    // cap, decay off.
    if (settings.value) {
        value.exponential = settings.value->exponential;
        value.quadratic = settings.value->quadratic;
        value.increaseValue = settings.value->increaseValue;
        value.initialValue = settings.value->initialValue;
        value.maxValue = settings.value->maxValue;
        value.decay = settings.value->decay;
    }
    data->SetUpgradeValueObject(value);
    UpgradeCost cost;
    // Replaces the record's default of -1. UpgradeButton takes a threshold of 0 as met, so it
    // hints whenever the upgrade is affordable and below its cap.
    cost.attemptsWhilstAvailableBeforeUpgradeHint = 0;
    // Just the curve is read from the settings; the manual table, the free-upgrade chance and the
    // forced-hint flag keep their defaults.
    if (settings.cost) {
        cost.exponential = settings.cost->exponential;
        cost.quadratic = settings.cost->quadratic;
        cost.increaseValue = settings.cost->increaseValue;
        cost.initialValue = settings.cost->initialValue;
    }
    data->SetUpgradeCostObject(cost);
    UpgradeLevelCap cap;
    if (settings.levelCapSettings) {
        cap.isCapped = settings.levelCapSettings->isCapped;
        cap.cappedInternal = settings.levelCapSettings->cappedInternal;
        cap.maxLevel = settings.levelCapSettings->maxLevel;
    }
    data->SetUpgradeLevelCapObject(cap);
    if (settings.decaySettings) {
        UpgradeDecayData decay;
        decay.decay = settings.decaySettings->decay;
        decay.minValue = settings.decaySettings->minValue;
        decay.maxValue = settings.decaySettings->maxValue;
        decay.enabled = settings.decaySettings->enabled;
        data->SetDecaySettings(decay);
    }
    return data;
}

void UpgradeManager::Register(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData,
                              int defaultLevel) {
    // A null definition becomes a default one, which lets Data dereference every entry without a
    // check.
    if (!upgradeData) upgradeData = std::make_shared<UpgradeData>();
    // m_nUpgrades must equal the length of the three vectors here, so each push below belongs to
    // this index. A name registered again points to its newest entry.
    m_upgradeIndex[name] = m_nUpgrades;
    // A saved level wins; defaultLevel applies when none is stored under this name.
    m_upgradeLevel.push_back(Brelvo::GetInt(Keys::UPGRADE_MANAGER_UPGRADE, defaultLevel, name));
    m_upgradeData.push_back(std::move(upgradeData));
    m_hintsActive.push_back(false);
    ++m_nUpgrades;
}

void UpgradeManager::Register(const std::string& name, const UpgradeSettings& upgradeSettings, int defaultLevel) {
    Register(name, FromSettings(upgradeSettings), defaultLevel);
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, const UpgradeSettings& upgradeSettings,
                                             std::shared_ptr<const VideoRewardButtonSettings> buttonSettings,
                                             int defaultLevel) {
    m_offlineEarningsButtonSettings = std::move(buttonSettings);
    // Dividing by 1000 brings the settings' times to seconds: 90000 becomes 90.
    m_minTimeAway = upgradeSettings.minTimeAway / 1000;
    m_maxTimeAway = upgradeSettings.maxTimeAway / 1000;
    m_hasOfflineEarnings = true;
    m_offlineEarningsKey = name;
    Register(name, upgradeSettings, defaultLevel);
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData,
                                             int defaultLevel) {
    // This form brings no button settings, so any from an earlier registration stay in place.
    m_minTimeAway = MIN_TIME_AWAY;
    m_maxTimeAway = MAX_TIME_AWAY;
    m_hasOfflineEarnings = true;
    m_offlineEarningsKey = name;
    Register(name, std::move(upgradeData), defaultLevel);
}

void UpgradeManager::UpdateUpgrade(const std::string& name, const UpgradeSettings& upgradeSettings) {
    // Swaps the definition and keeps level, hint flag and saved decay; an unknown name is ignored.
    // The old definition may be freed here, so a reference from Data must not be held across this
    // call.
    const int i = Index(name);
    if (i >= 0) m_upgradeData[static_cast<size_t>(i)] = FromSettings(upgradeSettings);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_useLocalisedStrings = useLocalisedStrings;
    m_initialised = true;
    // The check values the upgrade under m_offlineEarningsKey, so it has to be registered by now.
    // Configured follows, so listeners find the text mode set and the check done.
    if (m_hasOfflineEarnings) CheckOfflineEarnings();
    Configured.Send();
}

// ----------------------------------------------------------------- queries

int UpgradeManager::Index(const std::string& name) const {
    auto it = m_upgradeIndex.find(name);
    return it == m_upgradeIndex.end() ? -1 : it->second;
}

const UpgradeData& UpgradeManager::Data(const std::string& name) const {
    // One shared default definition answers for unknown names, so queries return plain defaults
    // instead of failing: cost 0, order -1, no cap.
    static const UpgradeData NONE;
    const int i = Index(name);
    return i < 0 ? NONE : *m_upgradeData[static_cast<size_t>(i)];
}

int UpgradeManager::GetLevel(const std::string& name) const {
    const int i = Index(name);
    return i < 0 ? 0 : m_upgradeLevel[static_cast<size_t>(i)];
}

int64_t UpgradeManager::GetCost(const std::string& name, int level) const {
    return Data(name).GetCost(LevelOr(name, level));
}

std::string UpgradeManager::GetCostFormatted(const std::string& name, int level, const std::string& format) const {
    return Data(name).GetCostFormatted(LevelOr(name, level), m_useLocalisedStrings, format);
}

float UpgradeManager::GetValue(const std::string& name, int level) const {
    const UpgradeData& data = Data(name);
    const float v = data.GetValue(LevelOr(name, level), true);
    if (!data.CanDecay()) return v;
    // The curve's decay per level is already in v; this subtracts the amount TryDecay has saved
    // up, then keeps the result within the limits. With v at 10, a saved 3 and limits of 8 and 12,
    // the 7 is raised to 8.
    const float decayed = v - Brelvo::GetFloat(Keys::UPGRADE_DECAY, 0, name);
    if (decayed < data.GetDecayMin()) return data.GetDecayMin();
    if (decayed > data.GetDecayMax()) return data.GetDecayMax();
    return decayed;
}

// The text comes from the definition alone, so the saved decay and its limits don't show in it.
std::string UpgradeManager::GetValueFormatted(const std::string& name, int level) const {
    return Data(name).GetValueFormatted(LevelOr(name, level), m_useLocalisedStrings);
}

std::string UpgradeManager::GetName(const std::string& name) const { return Data(name).GetName(m_useLocalisedStrings); }
int32_t UpgradeManager::GetOrder(const std::string& name) const { return Data(name).GetOrder(); }
bool UpgradeManager::IsAtLevelCap(const std::string& name) const { return Data(name).IsAtLevelCap(GetLevel(name)); }
int32_t UpgradeManager::GetGamesPlayedThisBootForVideoReward(const std::string& name) const {
    return Data(name).GetGamesPlayedThisBootForVideoReward();
}
int32_t UpgradeManager::GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const {
    return Data(name).GetAttemptsWhilstAvailableBeforeUpgradeHint();
}
int32_t UpgradeManager::GetFreeUpgradeAfterUpgradingChance(const std::string& name) const {
    return Data(name).GetFreeUpgradeAfterUpgradingChance();
}
bool UpgradeManager::GetForceUpdateOnHint(const std::string& name) const { return Data(name).GetForceUpgradeOnHint(); }
bool UpgradeManager::GetFreeUpgradeAfterUpgrading(const std::string& name) const {
    return Data(name).GetFreeUpgradeAfterUpgrading();
}

void UpgradeManager::SetUpgradeHintActive(const std::string& name, bool active) {
    const int i = Index(name);
    if (i >= 0) m_hintsActive[static_cast<size_t>(i)] = active;
}

bool UpgradeManager::AreAllHintsActive() const {
    // One upgrade without a hint makes this false; with no upgrades registered it is true.
    return std::all_of(m_hintsActive.begin(), m_hintsActive.end(), [](bool b) { return b; });
}

// ----------------------------------------------------------------- changes

void UpgradeManager::Upgrade(const std::string& name, bool videoReward) {
    // Neither payment nor the level cap is tested here; the caller does both first, as
    // UpgradeButton::OnPressed does. An unknown name changes nothing.
    const int i = Index(name);
    if (i < 0) return;
    const int level = ++m_upgradeLevel[static_cast<size_t>(i)];
    Brelvo::SetInt(Keys::UPGRADE_MANAGER_UPGRADE, level, name);
    // Sent once the new level is in memory and in the store, so listeners read the raised level.
    // m_lastUpgrade still names the previous upgrade at this point, as it is set at the end.
    UpgradeUpgraded.Send(name);
    if (auto* analytics = BRCore::Umbrella::Analytics()) {
        auto event = std::make_shared<BRAnalytics::GenericEvent>(ITEM_UNLOCKED_EVENT);
        // Carries the level just reached: "speed" going from 3 to 4 sends "speed_4".
        event->SetStringParam(0, name + "_" + std::to_string(level));
        event->SetStringParam(1, name);
        event->SetStringParam(2, videoReward ? "reward" : "currency");
        const int key = analytics->AddEventWithKey(event);
        analytics->CloseEventWithKey<BRAnalytics::GenericEvent>(key);
    }
    m_lastUpgrade = name;
}

void UpgradeManager::TryDecay(const std::string& name) {
    const UpgradeData& data = Data(name);
    if (Index(name) < 0 || !data.CanDecay()) return;
    const float v = data.GetValue(GetLevel(name), true);
    const float d = Brelvo::GetFloat(Keys::UPGRADE_DECAY, 0, name);
    // Decay stops once the value is down to the minimum, though the last step may pass it. With v
    // at 10, a minimum of 5 and a step of 3, the saved amount goes 3, 6 and stays there, and
    // GetValue raises the resulting 4 to 5.
    if (data.GetDecayMin() < v - d) {
        Brelvo::SetFloat(Keys::UPGRADE_DECAY, d + data.GetDecayValue(), name);
        Brelvo::Save();
    }
}

// --------------------------------------------------------- offline earnings

void UpgradeManager::ResetOfflineTime() { WriteStamp(NowSeconds()); }

void UpgradeManager::CheckOfflineEarnings() {
    const int64_t now = NowSeconds();
    // Without a saved stamp the fallback is now, so a first run counts as no time away.
    const int64_t stamp = ReadStamp(now);
    const int64_t away = now - stamp;
    if (away < 0) {
        // The clock was set back: count from now rather than from a time
        // that has not come yet.
        WriteStamp(now);
        return;
    }
    // Being away for exactly the minimum is not enough. With limits of 600 and 7200, 600 seconds
    // brings no pop-up and 9000 seconds is passed on as 7200.
    if (!(away > m_minTimeAway)) return;
    const int64_t seconds = std::min(away, m_maxTimeAway);
    // A quick pause and resume must not stack a second pop-up on one that is still open.
    if (OfflineEarningsPopUp::IsShowing()) return;
    auto* popup = BRCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::TEMPLATE_NAME);
    if (!popup) return;
    popup->Configure(seconds, GetValue(m_offlineEarningsKey), m_offlineEarningsButtonSettings);
}

void UpgradeManager::OnApplicationPause(bool paused) {
    // Before Configure a pause must not write the stamp: it would replace the old one before the
    // first check has read it, and the time away would be lost.
    if (!m_hasOfflineEarnings || !m_initialised) return;
    if (paused) {
        ResetOfflineTime();
        // The store may have written its pause save already; write again so
        // the stamp is on the device before the app may be killed.
        Brelvo::Save();
    } else {
        CheckOfflineEarnings();
    }
}

}  // namespace BRGameplay
