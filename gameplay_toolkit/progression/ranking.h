#pragma once
// Ranking: the run's live ranking of players and computer rivals. Every
// RankedPlayer joins it when it comes alive and leaves when destroyed; a
// change of points marks the ranking dirty, and after that frame's updates
// it is sorted once and RankingChanged is raised.
//
// Order (Compare): more points first; on equal points the local player
// before the others; then names in descending order (compared without
// regard to ASCII case first, then byte by byte, so the order is total);
// players equal on all three keep the order in which they joined. Compare
// is a strict weak ordering (two local players, or two equal names, compare
// equal instead of each claiming first place), so the sort is well defined.

#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace BRGameplay {

class RankedPlayer;

class Ranking : public BRCore::SceneSingleton<Ranking> {
public:
    using BasicDelegate = engine::Event<>;
    static inline BasicDelegate RankingChanged;

    void Init() override {}
    void OnLateUpdate() override;

    // Added when absent, then ScoreChanged.
    static void RegisterElement(RankedPlayer& rankedElement);
    static void DeregisterElement(RankedPlayer& rankedElement);
    static void ScoreChanged();
    static void Clear();
    // In ranking order as of the last sort (players gone since are left out).
    static std::vector<RankedPlayer*> RankedPlayers();
    // Sorts now (the widgets that draw at once use it).
    static void Sort();
    // < 0: x before y; 0: equal; > 0: y before x.
    static int Compare(const RankedPlayer& x, const RankedPlayer& y);
    // The names' order: < 0 when a sorts before b.
    static int CompareNames(const std::string& a, const std::string& b);

private:
    static inline std::vector<engine::Ref<RankedPlayer>> s_ranking;
    bool m_scoreChanged = false;
};

}  // namespace BRGameplay
