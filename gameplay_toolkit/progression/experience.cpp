/*
 * Tracks a level and its experience against the rows of an ExpData table. Init reads the row count
 * and caches the current and previous targets; GiveXP moves them on as levels are gained, and
 * CurrentXPNormalized measures progress between them.
 */
#include "gameplay_toolkit/progression/experience.h"

#include <algorithm>

#include "engine/content/fields.h"

namespace BRGameplay {

void ExpData::LevelData::Reflect(engine::Fields& f) {
    f("nextLevelXP", nextLevelXP);
    f("reward", reward);
}

void ExpData::Reflect(engine::Fields& f) { f("levelData", levelData); }

void Experience::Reflect(engine::Fields& f) {
    f("m_xpData", m_xpData);
    f("m_accumulativeXP", m_accumulativeXP);
}

// Does not refresh the cached row count or targets; Init does that, so the data must be in place
// before it runs.
void Experience::SetData(std::shared_ptr<ExpData> data, bool accumulative) {
    m_xpData = engine::ResourceRef<ExpData>(std::move(data));
    m_accumulativeXP = accumulative;
}

// Leaves a level restored by an earlier Init alone.
void Experience::OnCreated() {
    if (!m_initialized) Init(0, 0);
}

int Experience::Rows() const {
    auto data = m_xpData.Get();
    return data ? static_cast<int>(data->levelData.size()) : 0;
}

int Experience::TargetOf(int level) const {
    auto data = m_xpData.Get();
    if (!data || level < 0 || level >= static_cast<int>(data->levelData.size())) return 0;
    return data->levelData[static_cast<size_t>(level)].nextLevelXP;
}

// With 5 rows, a level of 9 becomes 4. The inner max keeps the upper bound at 0 for an empty
// table, since std::clamp needs bounds in order.
void Experience::Init(int level, int currentXP) {
    m_maxLevel = Rows();
    m_level = std::clamp(level, 0, std::max(0, m_maxLevel - 1));
    m_currentXP = currentXP;
    m_currentXPTarget = TargetOf(m_level);
    m_lastXPTarget = m_level > 0 ? TargetOf(m_level - 1) : 0;
    m_initialized = true;
}

// With a target of 100, 90 + 30 levels up and keeps 120 in accumulative mode, or 20 otherwise.
bool Experience::GiveXP(int xp) {
    if (m_level >= m_maxLevel) return false;
    m_currentXP += xp;
    if (m_currentXP < m_currentXPTarget) return false;
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    m_level = std::min(m_level + 1, m_maxLevel - 1);
    // Taken before the target is replaced. On the last row both end up equal, which is the empty
    // span CurrentXPNormalized answers with 1.
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = TargetOf(m_level);
    return true;
}

float Experience::CurrentXPNormalized() const {
    if (m_maxLevel == 0) return 0;
    if (m_accumulativeXP) {
        // With targets 100 and 300, a total of 150 gives 50 / 200 = 0.25.
        const int span = m_currentXPTarget - m_lastXPTarget;
        if (span <= 0) return 1;
        return static_cast<float>(m_currentXP - m_lastXPTarget) / static_cast<float>(span);
    }
    if (m_currentXPTarget <= 0) return 1;
    return static_cast<float>(m_currentXP) / static_cast<float>(m_currentXPTarget);
}

int Experience::GetReward(int) const {
    auto data = m_xpData.Get();
    if (!data || m_level < 0 || m_level >= static_cast<int>(data->levelData.size())) return 0;
    return data->levelData[static_cast<size_t>(m_level)].reward;
}

}  // namespace BRGameplay
