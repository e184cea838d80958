#pragma once
// ProgressManager: the player's current level and stage (both from 0),
// advanced when a stage is completed and reported to analytics as level
// start, completion and failure. Every change is written to the saved-data
// store at once (the store reaches the disk on save, pause and quit).

#include <cstdint>

namespace BRCore {
class SaveDataManager;
}

namespace BRGameCore {

class ProgressManager {
public:
    enum class LevelProgressState : int { START = 0, COMPLETE = 1, FAIL = 2 };

    // Reads the saved indices; `store` may be null (nothing is then saved).
    explicit ProgressManager(BRCore::SaveDataManager* store);

    int CurrentLevel() const { return m_currentLevel; }
    int CurrentStage() const { return m_currentStage; }
    void SetCurrentLevel(int level);
    void SetCurrentStage(int stage);

    // A negative stage number reports the current stage.
    void StartStage(int stageNumber = -1);
    // Advances the stage; past the level's last stage (levelSize >= 1) the
    // level advances with stage 0, LevelCompleted is raised and the answer
    // is true.
    bool CompleteStage(int levelSize, int score = 0, int stageNumber = -1);
    void FailStage(int score = 0, int stageNumber = -1);
    void OverrideLevel(int level) { SetCurrentLevel(level); }
    void OverrideStage(int stage) { SetCurrentStage(stage); }
    // The state as an int: START 0, COMPLETE 1, anything else FAIL 2. The
    // score is not part of the event.
    void SendLevelProgressEvent(int level, int stage, int state, int score);

private:
    BRCore::SaveDataManager* m_store;
    int m_currentLevel = 0;
    int m_currentStage = 0;
};

}  // namespace BRGameCore
