/*
 * Connects the progress record, the level order and the scene handler. Loading asks the order for
 * the scenes of the current level and stage and gives them to the handler under a scenario key;
 * unloading hands that same key back. The key is the one piece of state, and it ties an unload to
 * the load before it.
 */
#include "game/flow/level_manager.h"

#include "core_framework/facades/umbrella.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/levels/level_order_manager.h"
#include "gameplay_toolkit/levels/scene_handler.h"

namespace OilField {

using BRGameplay::LevelOrderManager;
using BRGameplay::SceneHandler;

namespace {
int CurrentLevel() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
}
int CurrentStage() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? gameCore->ProgressManager().GetCurrentStage() : 0;
}
}  // namespace

void LevelManager::LoadCurrentStage(Callback callback) {
    LevelOrderManager* order = LevelOrderManager::Instance();
    SceneHandler* handler = SceneHandler::Instance();
    if (!order || !handler) return;
    const int level = CurrentLevel();
    const int stage = CurrentStage();
    // Kept because the progress record has already moved on when the stage is unloaded; a key
    // worked out then would name the next stage.
    m_loadedScenarioKey = LevelOrderManager::GetSenarioKey(level, stage);
    const std::vector<std::string> scenes = order->GetScenes(level, stage);
    // An empty list is only logged. The request still goes to the handler together with the
    // callback.
    if (scenes.empty())
        engine::Log::Warning("LevelManager: level " + std::to_string(level) + " stage " + std::to_string(stage) +
                             " has no scenes");
    handler->LoadScenario(m_loadedScenarioKey, scenes, std::move(callback), false, false);
}

// The key is not cleared here but overwritten by the next load, so the old stage must be unloaded
// before the new one is loaded.
void LevelManager::UnloadLastStage(Callback callback) {
    if (m_loadedScenarioKey.empty()) return;
    if (SceneHandler* handler = SceneHandler::Instance()) handler->UnloadScenario(m_loadedScenarioKey, std::move(callback));
}

int LevelManager::CurrentLevelSize() const {
    LevelOrderManager* order = LevelOrderManager::Instance();
    return order ? order->GetStageCount(CurrentLevel()) : 0;
}

// Stages count from 0: with three stages the last has index 2, and 3 == 2 + 1. Without a level
// order the size is 0, so this is false.
bool LevelManager::IsLastStage() const { return CurrentLevelSize() == CurrentStage() + 1; }

std::string LevelManager::GetCurrentLevelSceneName() const {
    LevelOrderManager* order = LevelOrderManager::Instance();
    if (!order) return {};
    const std::vector<std::string> scenes = order->GetScenes(CurrentLevel(), CurrentStage());
    return scenes.empty() ? std::string() : scenes.front();
}

}  // namespace OilField
