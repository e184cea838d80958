#pragma once
// RealTimeRankingWidget: a board of fixed cells kept up to date. When it
// comes alive and at every RankingChanged, cell i shows ranking entry i (and
// is hidden when there is none). The optional extra cell shows the local
// player with their position when they are below the shown cells; it is
// hidden when they are among them, and also when the ranking has no local
// player at all, so the local player is on the board at most once and the
// extra cell never shows an empty row.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace BRGameplay {

class RankingCell;

class RealTimeRankingWidget : public engine::Component {
public:
    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    void Refresh();
    void SetParts(std::vector<RankingCell*> elements, RankingCell* extraElement);

private:
    std::vector<engine::Ref<RankingCell>> m_elements;
    engine::Ref<RankingCell> m_extraElement;
    engine::EventToken m_rankingToken{};
};

}  // namespace BRGameplay
