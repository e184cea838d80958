#pragma once
// UpgradeData: one upgrade's definition — the cost and value curves, the
// level cap and the time decay of the value — with exact formulas:
//
//   cost(L)   manual table (entry min(L, n-1), truncated) | exponential
//             initial * increase^L | quadratic increase * int(L*L) + initial
//             (both in 32-bit floats, truncated) | linear initial + L * R in
//             64-bit integers, R = increase rounded half to even.
//             A float result beyond the 64-bit range saturates (NaN gives
//             0), and so does a linear cost that would overflow.
//   value(L)  the same shapes in 32-bit floats, minus decay per level, at
//             most maxValue when maxValue > 0. With capped = true an
//             internal cap stops L at maxLevel.
//
// A cap that is internal never puts the upgrade at its cap (it can still be
// bought); it only stops the value growing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/asset.h"

namespace engine {
class Fields;
}

namespace BRGameplay {

struct UpgradeCost {
    bool exponential = false;
    bool quadratic = false;
    int64_t initialValue = 0;
    float increaseValue = 0;
    int32_t gamesPlayedThisBootBeforeAdsOffered = 0;
    int32_t attemptsWhilstAvailableBeforeUpgradeHint = -1;  // -1: no hint by attempts
    int32_t freeUpgradeAfterUpgradingChance = 0;             // percent
    bool forceUpgradeOnHint = false;
    std::vector<float> manualEntry;  // replaces the formula when not empty
    void Reflect(engine::Fields& fields);
};

struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0;
    float increaseValue = 0;
    float maxValue = 0;  // 0 or less: no ceiling
    float decay = 0;     // subtracted once per level
    std::vector<float> manualEntry;
    void Reflect(engine::Fields& fields);
};

struct UpgradeLevelCap {
    bool isCapped = false;
    bool cappedInternal = false;
    int32_t maxLevel = 0;
    void Reflect(engine::Fields& fields);
};

struct UpgradeDecayData {
    float minValue = 0;
    float maxValue = 0;
    bool enabled = false;
    float decay = 0;
    void Reflect(engine::Fields& fields);
};

class UpgradeData : public engine::Asset {
public:
    int64_t GetCost(int level) const;
    float GetValue(int level, bool capped) const;
    bool IsAtLevelCap(int level) const;

    // The cost as text: the number under `formatOption` put into the cost
    // format ({0}), or into the localised text of that key when localised.
    std::string GetCostFormatted(int level, bool localised, const std::string& formatOption = "#,##0") const;
    // The uncapped value without decay, put into the benefit format.
    std::string GetValueFormatted(int level, bool localised) const;
    std::string GetName(bool localised) const;

    void SetUpgradeCostObject(UpgradeCost cost) { m_cost = std::move(cost); }
    void SetUpgradeLevelCapObject(UpgradeLevelCap cap) { m_levelCap = cap; }
    // None is kept as a switched-off record.
    void SetDecaySettings(std::optional<UpgradeDecayData> decay) { m_decayData = decay.value_or(UpgradeDecayData{}); }
    void SetUpgradeValueObject(UpgradeValue value) { m_value = std::move(value); }
    void SetCostFormatString(std::string format) { m_costFormat = std::move(format); }
    void SetBenefitFormatString(std::string format) { m_benefitFormat = std::move(format); }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetFreeUpgradeAfterUpgrading(bool free) { m_freeUpgradeAfterUpgrading = free; }
    void SetOrder(int32_t order) { m_order = order; }

    int32_t GetOrder() const { return m_order; }
    bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
    int32_t GetGamesPlayedThisBootForVideoReward() const { return m_cost.gamesPlayedThisBootBeforeAdsOffered; }
    int32_t GetAttemptsWhilstAvailableBeforeUpgradeHint() const { return m_cost.attemptsWhilstAvailableBeforeUpgradeHint; }
    int32_t GetFreeUpgradeAfterUpgradingChance() const { return m_cost.freeUpgradeAfterUpgradingChance; }
    bool GetForceUpgradeOnHint() const { return m_cost.forceUpgradeOnHint; }
    float GetDecayMin() const { return m_decayData.minValue; }
    float GetDecayMax() const { return m_decayData.maxValue; }
    float GetDecayValue() const { return m_decayData.decay; }
    bool CanDecay() const { return m_decayData.enabled; }

    void Reflect(engine::Fields& fields) override;

private:
    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
    UpgradeDecayData m_decayData;  // switched off: no decay
    bool m_freeUpgradeAfterUpgrading = false;
    int32_t m_order = -1;
};

}  // namespace BRGameplay
