/*
 * Keeps level and stage in memory, mirrors each change to the store, and reports progress to
 * analytics. The setters are the single path for changes after construction, so memory and store
 * move together. Starting or failing a stage just reports; CompleteStage alone advances the
 * indices by itself.
 */
#include "core_framework/progress/progress_manager.h"

#include "core_framework/events/game_core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"

namespace BRGameCore {

using BRCore::BucketGameCore;

// Without a store both indices start at 0 and live in memory only.
ProgressManager::ProgressManager(BRCore::SaveDataManager* store) : m_store(store) {
    if (!m_store) return;
    m_currentLevel = m_store->GetInt(BucketGameCore::PROGRESS_MANAGER_LEVEL_INDEX, 0);
    m_currentStage = m_store->GetInt(BucketGameCore::PROGRESS_MANAGER_STAGE_INDEX, 0);
}

void ProgressManager::SetCurrentLevel(int level) {
    m_currentLevel = level;
    if (m_store) m_store->SetInt(BucketGameCore::PROGRESS_MANAGER_LEVEL_INDEX, level);
}

void ProgressManager::SetCurrentStage(int stage) {
    m_currentStage = stage;
    if (m_store) m_store->SetInt(BucketGameCore::PROGRESS_MANAGER_STAGE_INDEX, stage);
}

void ProgressManager::StartStage(int stageNumber) {
    SendLevelProgressEvent(m_currentLevel, stageNumber < 0 ? m_currentStage : stageNumber,
                           static_cast<int>(LevelProgressState::START), 0);
}

bool ProgressManager::CompleteStage(int levelSize, int score, int stageNumber) {
    // Level and stage are captured before the advance, so the report names what was finished. With
    // level 4, stage 2 and levelSize 3, the stage becomes 3, then resets to 0 as the level becomes
    // 5, yet analytics gets level 4, stage 2.
    const int level = m_currentLevel;
    const int reportedStage = stageNumber < 0 ? m_currentStage : stageNumber;
    SetCurrentStage(m_currentStage + 1);
    bool levelCompleted = false;
    // A levelSize of 0 or less never ends the level; the stage just keeps rising. A given
    // stageNumber affects the report, not this test.
    if (levelSize >= 1 && m_currentStage >= levelSize) {
        SetCurrentStage(0);
        SetCurrentLevel(m_currentLevel + 1);
        // Raised after both indices are stored, so listeners read the new level and stage 0.
        GameCoreEvents::SendLevelCompletedEvent();
        levelCompleted = true;
    }
    SendLevelProgressEvent(level, reportedStage, static_cast<int>(LevelProgressState::COMPLETE), score);
    return levelCompleted;
}

void ProgressManager::FailStage(int score, int stageNumber) {
    SendLevelProgressEvent(m_currentLevel, stageNumber < 0 ? m_currentStage : stageNumber,
                           static_cast<int>(LevelProgressState::FAIL), score);
}

void ProgressManager::SendLevelProgressEvent(int level, int stage, int state, int score) {
    if (state != 0 && state != 1) state = 2;
    if (auto* analytics = BRCore::Umbrella::Analytics())
        if (auto* manager = analytics->Manager()) manager->SendLevelProgressEvent(level, stage, state);
}

}  // namespace BRGameCore
