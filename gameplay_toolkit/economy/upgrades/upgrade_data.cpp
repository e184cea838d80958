/*
 * Computes the cost and value of an upgrade for a given level and turns them into text. GetCost
 * and GetValue try the curves in a fixed order, manual table, exponential, quadratic, then linear,
 * so a table overrides both flags and exponential wins when both are set. The results depend just
 * on the level passed in and the stored definition; the current level and the saved time decay are
 * the manager's business. The formatting methods build on these two.
 */
#include "gameplay_toolkit/economy/upgrades/upgrade_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core_framework/facades/brelvo.h"
#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"

namespace BRGameplay {

namespace {

// Truncates towards zero; values beyond the 64-bit range saturate and NaN
// gives 0, where a plain conversion would be undefined.
int64_t SaturatingTruncate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double LIMIT = 9223372036854775808.0;  // 2^63
    // 2^63 is exact as a double but the largest int64_t is not, so the test is "at or above 2^63".
    // -2^63 does fit, hence the strict comparison below.
    if (value >= LIMIT) return std::numeric_limits<int64_t>::max();
    if (value < -LIMIT) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

// L x L as a float, truncated to an integer.
float SquaredLevel(int level) {
    // Multiplying as floats avoids int overflow: level 50000 gives 2500000000, beyond a 32-bit
    // int.
    const float l = static_cast<float>(level);
    return std::trunc(l * l);
}

}  // namespace

int64_t UpgradeData::GetCost(int level) const {
    const UpgradeCost& c = m_cost;
    if (!c.manualEntry.empty()) {
        // Clamps at both ends: with 3 entries, level -1 reads entry 0 and level 7 reads entry 2.
        // The check for an empty table keeps size() - 1 from wrapping around.
        const size_t i = std::min<size_t>(static_cast<size_t>(std::max(level, 0)), c.manualEntry.size() - 1);
        return SaturatingTruncate(c.manualEntry[i]);
    }
    if (c.exponential) {
        // Initial 100, increase 1.5 and level 3 give 337.5, so the cost is 337.
        const float cost = static_cast<float>(c.initialValue) * std::pow(c.increaseValue, static_cast<float>(level));
        return SaturatingTruncate(cost);
    }
    if (c.quadratic) {
        const float cost = c.increaseValue * SquaredLevel(level) + static_cast<float>(c.initialValue);
        return SaturatingTruncate(cost);
    }
    // nearbyint under the default rounding mode sends halves to the even
    // neighbour.
    const int64_t rate = SaturatingTruncate(std::nearbyint(static_cast<double>(c.increaseValue)));
    int64_t step;
    // After an overflow the signs decide: factors of opposite sign went below the range, equal
    // signs above it.
    if (__builtin_mul_overflow(static_cast<int64_t>(level), rate, &step))
        step = (rate < 0) != (level < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // Initial 100, increase 2.5 and level 3 give a rate of 2, a step of 6 and a cost of 106.
    return SaturatingAdd(c.initialValue, step);
}

float UpgradeData::GetValue(int level, bool capped) const {
    // Limiting the level first makes the internal cap hold for the table index and the decay as
    // well as the curve.
    if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal) level = std::min(level, m_levelCap.maxLevel);
    const UpgradeValue& v = m_value;
    const float l = static_cast<float>(level);
    float raw;
    if (!v.manualEntry.empty()) {
        const size_t i = std::min<size_t>(static_cast<size_t>(std::max(level, 0)), v.manualEntry.size() - 1);
        // Decay follows the clamped index, not the level: with 3 entries, level 9 subtracts it
        // twice.
        raw = v.manualEntry[i] - v.decay * static_cast<float>(i);
    } else if (v.exponential) {
        raw = v.initialValue * std::pow(v.increaseValue, l) - v.decay * l;
    } else if (v.quadratic) {
        raw = v.initialValue + v.increaseValue * SquaredLevel(level) - v.decay * l;
    } else {
        raw = v.initialValue + v.increaseValue * l - v.decay * l;
    }
    // The ceiling is tested after decay. There is no floor, so a strong decay can make the value
    // negative.
    if (v.maxValue > 0 && raw > v.maxValue) return v.maxValue;
    return raw;
}

bool UpgradeData::IsAtLevelCap(int level) const {
    return m_levelCap.isCapped && level >= m_levelCap.maxLevel && !m_levelCap.cappedInternal;
}

namespace {

std::string PutInto(const std::string& format, bool localised, const std::string& argument) {
    return localised ? Brelvo::GetLocalisedText(format, {argument})
                     : BRCore::TextFormat::Composite(format, {argument});
}

}  // namespace

std::string UpgradeData::GetCostFormatted(int level, bool localised, const std::string& formatOption) const {
    const int64_t cost = GetCost(level);
    std::string number;
    // If the format can't be applied, the plain digits are used, so the text still carries the
    // cost.
    if (!BRCore::TextFormat::FormatNumber(static_cast<double>(cost), formatOption, number))
        number = std::to_string(cost);
    return PutInto(m_costFormat, localised, number);
}

std::string UpgradeData::GetValueFormatted(int level, bool localised) const {
    // The shortest text that reads back as the same float ("2.5", "3").
    char buffer[32];
    // Passing false ignores an internal cap; the curve's own decay per level is still subtracted.
    const float value = GetValue(level, false);
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return PutInto(m_benefitFormat, localised, buffer);
}

std::string UpgradeData::GetName(bool localised) const {
    return localised ? Brelvo::GetLocalisedText(m_name) : m_name;
}

void UpgradeCost::Reflect(engine::Fields& f) {
    f("exponential", exponential);
    f("quadratic", quadratic);
    f("initialValue", initialValue);
    f("increaseValue", increaseValue);
    f("gamesPlayedThisBootBeforeAdsOffered", gamesPlayedThisBootBeforeAdsOffered);
    f("attemptsWhilstAvailableBeforeUpgradeHint", attemptsWhilstAvailableBeforeUpgradeHint);
    f("freeUpgradeAfterUpgradingChance", freeUpgradeAfterUpgradingChance);
    f("forceUpgradeOnHint", forceUpgradeOnHint);
    f("manualEntry", manualEntry);
}

void UpgradeValue::Reflect(engine::Fields& f) {
    f("exponential", exponential);
    f("quadratic", quadratic);
    f("initialValue", initialValue);
    f("increaseValue", increaseValue);
    f("maxValue", maxValue);
    f("decay", decay);
    f("manualEntry", manualEntry);
}

void UpgradeLevelCap::Reflect(engine::Fields& f) {
    f("isCapped", isCapped);
    f("cappedInternal", cappedInternal);
    f("maxLevel", maxLevel);
}

// These limits and this decay serve UpgradeManager's saved time decay; they are separate from
// maxValue and decay in UpgradeValue, which shape the curve.
void UpgradeDecayData::Reflect(engine::Fields& f) {
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("enabled", enabled);
    f("decay", decay);
}

void UpgradeData::Reflect(engine::Fields& f) {
    f("m_costFormat", m_costFormat);
    f("m_benefitFormat", m_benefitFormat);
    f("m_name", m_name);
    f("m_cost", m_cost);
    f("m_value", m_value);
    f("m_levelCap", m_levelCap);
    f("m_decayData", m_decayData);
    f("m_freeUpgradeAfterUpgrading", m_freeUpgradeAfterUpgrading);
    f("m_order", m_order);
}

}  // namespace BRGameplay
