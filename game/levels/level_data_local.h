#pragma once
// LevelDataLocal: the level data source the game uses. It composes each
// stage's scene list from the two level-list assets by the order type:
//
//   LEVELS              start, the level's scene, final (simple list); 1 stage
//   LEVELS_WITH_STAGES  start, the level's scene number `stage`, final
//                       (multi list); one stage per scene of the level
//   LEVELS_WITH_CHUNKS  start, the level's scenes with the in-between scene
//                       between each two, final (multi list); one stage
//   other orders        no scenes
//
// Unset (empty) names are left out. The loop buffer (how many of the last
// levels repeat) comes from the scene data, is kept to at least 1 and is
// lowered to the chosen list's level count when the order is set; the list
// assets loop the level index themselves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/levels/level_data.h"
#include "gameplay_toolkit/levels/scene_list_data.h"

namespace OilField {

class LevelDataLocal : public engine::Component, public BRGameplay::ILevelData {
public:
    static constexpr int MIN_LOOPED_LEVEL_BUFFER = 1;
    static constexpr int MAX_LOOPED_LEVEL_BUFFER = 99999;

    void Reflect(engine::Fields& f) override;

    std::vector<std::string> GetScenesInternal(int level, int stage = 0) override;
    int LoopedLevelBuffer() override { return m_loopedLevelBuffer; }
    int GetLevelSizeInternal(int level) override;
    std::optional<std::string> GetUniqueIdInternal(int level, int stage = 0) override;
    void SetOrder(OrderType order) override;
    std::shared_ptr<const BRGameplay::GameRequests::Level> GetSeverLevelData(int level, int stage = 0) override;
    int GetLevelCount() override;
    void ApplyDataFilter(BRGameplay::FilterByClientId) override {}
    void ApplyStageFilter(BRGameplay::FilterByClientId) override {}
    engine::Event<>& LevelsUpdatedEvent() override { return m_levelsUpdated; }
    std::shared_ptr<engine::Asset> GetLevelCustomDataAsset(int level) override;

    // For code-made sources (tests, tools).
    void SetLists(std::shared_ptr<BRGameplay::SimpleSceneListData> simple,
                  std::shared_ptr<BRGameplay::MultiSceneListData> multi);
    void SetLoopedLevelBuffer(int buffer);
    OrderType Order() const { return m_order; }

private:
    std::shared_ptr<BRGameplay::SimpleSceneListData> Simple() const;
    std::shared_ptr<BRGameplay::MultiSceneListData> Multi() const;

    int m_loopedLevelBuffer = 1;
    engine::ResourceRef<BRGameplay::SimpleSceneListData> m_simpleList;
    engine::ResourceRef<BRGameplay::MultiSceneListData> m_multiList;
    OrderType m_order = OrderType::LEVELS;
    engine::Event<> m_levelsUpdated;
};

}  // namespace OilField
