#pragma once
// LevelOrderManager: answers which scenes make up a level's stage, how many
// stages a level has and under which key its scenario is known, by asking
// the level data source on its own object (an ILevelData component).
//
// Init finds the source and tells it the order type. Every query forwards to
// the source; without one they answer the empty value (no scenes, 0 stages,
// 0 levels).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "gameplay_toolkit/levels/level_data.h"

namespace BRGameplay {

class LevelOrderManager : public BRCore::SceneSingleton<LevelOrderManager> {
public:
    using OrderType = LevelOrderTypes::OrderType;

    void Reflect(engine::Fields& f) override { f("m_order", m_order); }
    void Init() override;

    OrderType Order() const { return m_order; }
    ILevelData* LevelData() const { return m_levelData; }
    // Sets the source in code (tests, tools) and tells it the order.
    void SetLevelData(ILevelData* levelData);

    std::vector<std::string> GetScenes(int level, int stage = 0) const;
    int GetStageCount(int level) const;
    std::optional<std::string> GetUniqueId(int level, int stage = 0) const;
    std::shared_ptr<const GameRequests::Level> GetServerLevelData(int level, int stage = 0) const;
    int GetlevelCount() const;
    int LoopedLevelBuffer() const;
    template <class T> std::shared_ptr<T> GetLevelCustomData(int level) const {
        return m_levelData ? m_levelData->GetLevelCustomData<T>(level) : nullptr;
    }
    // "l{level}s{stage}": the key a stage's scenario is loaded under.
    static std::string GetSenarioKey(int level, int stage = 0);
    std::vector<std::shared_ptr<const GameRequests::Level>> GetAllLevels() const;

    void SetLevelDataFilter(FilterByClientId filterFunc);
    void SetStageDataFilter(FilterByClientId filterFunc);

private:
    OrderType m_order = OrderType::LEVELS;
    ILevelData* m_levelData = nullptr;
    engine::Ref<engine::Component> m_levelDataComponent;  // the source's life
    FilterByClientId m_levelDataFilter;
    FilterByClientId m_stageDataFilter;

    ILevelData* Source() const { return m_levelDataComponent ? m_levelData : nullptr; }
};

}  // namespace BRGameplay
