/*
 * Hands each level question to a single data source and answers an empty value once that source is
 * missing or gone. Source() is the gate: it gives out the raw pointer only while the component
 * reference beside it is alive, so the methods here fetch it again on each call. SetLevelData
 * changes the pointer and the reference together, and Init goes through it with the component
 * found on the same object.
 */
#include "gameplay_toolkit/levels/level_order_manager.h"

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace BRGameplay {

void LevelOrderManager::Init() {
    ILevelData* found = GetObject().GetComponent<ILevelData>();
    if (!found) {
        engine::Log::Error("LevelOrderManager on \"" + GetObject().Name() +
                           "\": no level data source (an ILevelData component) on the same object");
        // Leaving here keeps a source that was already set in code.
        return;
    }
    SetLevelData(found);
}

void LevelOrderManager::SetLevelData(ILevelData* levelData) {
    m_levelData = levelData;
    m_levelDataComponent = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(levelData));
    // A source that is not a component has no life to follow, so the manager's own reference
    // stands in; whoever passes such a source must keep it alive as long as it is used here. A
    // null source leaves the reference empty.
    if (m_levelData && !m_levelDataComponent) m_levelDataComponent = engine::Ref<engine::Component>(this);
    if (ILevelData* source = Source()) source->SetOrder(m_order);
}

std::vector<std::string> LevelOrderManager::GetScenes(int level, int stage) const {
    ILevelData* source = Source();
    return source ? source->GetScenesInternal(level, stage) : std::vector<std::string>{};
}

int LevelOrderManager::GetStageCount(int level) const {
    ILevelData* source = Source();
    return source ? source->GetLevelSizeInternal(level) : 0;
}

std::optional<std::string> LevelOrderManager::GetUniqueId(int level, int stage) const {
    ILevelData* source = Source();
    return source ? source->GetUniqueIdInternal(level, stage) : std::nullopt;
}

std::shared_ptr<const GameRequests::Level> LevelOrderManager::GetServerLevelData(int level, int stage) const {
    ILevelData* source = Source();
    return source ? source->GetSeverLevelData(level, stage) : nullptr;
}

int LevelOrderManager::GetlevelCount() const {
    ILevelData* source = Source();
    return source ? source->GetLevelCount() : 0;
}

int LevelOrderManager::LoopedLevelBuffer() const {
    ILevelData* source = Source();
    return source ? source->LoopedLevelBuffer() : 0;
}

std::string LevelOrderManager::GetSenarioKey(int level, int stage) {
    // The letters keep the numbers apart: level 1 stage 23 gives "l1s23", level 12 stage 3 gives
    // "l12s3".
    return "l" + std::to_string(level) + "s" + std::to_string(stage);
}

std::vector<std::shared_ptr<const GameRequests::Level>> LevelOrderManager::GetAllLevels() const {
    std::vector<std::shared_ptr<const GameRequests::Level>> out;
    // Null records are kept, so the position in the result is always the level index.
    for (int level = 0, count = GetlevelCount(); level < count; ++level) out.push_back(GetServerLevelData(level, 0));
    return out;
}

void LevelOrderManager::SetLevelDataFilter(FilterByClientId filterFunc) {
    m_levelDataFilter = std::move(filterFunc);
    // The member is passed because the parameter has just been moved from.
    if (ILevelData* source = Source()) source->ApplyDataFilter(m_levelDataFilter);
}

void LevelOrderManager::SetStageDataFilter(FilterByClientId filterFunc) {
    m_stageDataFilter = std::move(filterFunc);
    if (ILevelData* source = Source()) source->ApplyStageFilter(m_stageDataFilter);
}

}  // namespace BRGameplay
