#pragma once
// RankingWidget: a board made once, on its first frame: one copy of the cell
// model per ranked player, in ranking order, under its layout. (The board
// kept up to date is RealTimeRankingWidget.)

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace BRGameplay {

class RankingCell;

class RankingWidget : public engine::Component {
public:
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;
    void SetParts(RankingCell* cellModel, engine::Transform* layout);

private:
    engine::Ref<RankingCell> m_cellModel;
    engine::Ref<engine::Transform> m_layout;
};

}  // namespace BRGameplay
