#pragma once
// Experience: a level track over an ExpData table. Accumulative (the
// default) the table's targets are totals and the experience keeps growing;
// otherwise each level starts again from what was left over.
//
// GiveXP raises at most one level per call and answers whether it did. The
// level stops at the table's last row; from then on every crossing of the
// last target reports a level-up again (the last row repeats).
//
// The table is never read outside its rows: Init clamps the level into the
// table (a saved level from a longer table lands on the last row), an empty
// table has no levels (GiveXP does nothing, targets and rewards are 0), and
// CurrentXPNormalized answers 1 once there is no span left to fill (the last
// row reached in accumulative mode, or a target of 0), 0 for an empty table.

#include <cstdint>
#include <memory>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "gameplay_toolkit/progression/exp_data.h"

namespace BRGameplay {

class Experience : public engine::Component {
public:
    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

    void Init(int level, int currentXP);
    bool GiveXP(int xp);
    // The reward of the current level (the argument is not used).
    int GetReward(int level) const;

    int Level() const { return m_level; }
    int CurrentXP() const { return m_currentXP; }
    float CurrentXPNormalized() const;
    int MaxLevel() const { return m_maxLevel; }
    bool IsInitialised() const { return m_initialized; }

    // For an Experience made in code, before it comes alive.
    void SetData(std::shared_ptr<ExpData> data, bool accumulative);

private:
    int Rows() const;
    int TargetOf(int level) const;

    engine::ResourceRef<ExpData> m_xpData;
    bool m_accumulativeXP = true;
    bool m_initialized = false;
    int m_level = 0;
    int m_currentXP = 0;
    int m_currentXPTarget = 0;
    int m_lastXPTarget = 0;
    int m_maxLevel = 0;
};

}  // namespace BRGameplay
