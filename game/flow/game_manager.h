#pragma once
// GameManager: runs the play of the main scene.
//
//   Init          the main canvas goes to the screen stack; the start screen
//                 is pushed.
//   first frame   the level manager loads the current stage.
//   StartGame     (the player, on the intro event) game screen up, the
//                 stage's start time noted.
//   SendStartGameEvent  the stage starts in the progress record; GameStarted.
//   StageComplete (the truck has driven off) closes "level_end", advances
//                 the progress record, shows the level-complete screen (and
//                 raises LevelComplete) after the level's last stage or the
//                 stage-complete screen otherwise, raises StageComplete and
//                 saves. A completed level may give a prize-box key
//                 (LevelRewards::GiveKey); the level-complete screen runs the
//                 level's reward pop-ups before it goes on.
//   (Init also connects the stage's player and truck to this manager:
//   PlayerHooks and Truck's stage-complete handler.)
//   Restart       unloads the finished stage and then loads the current one;
//                 at once the start screen comes back, RestartedGame is
//                 raised and the oil-deposit count restarts.
//
// Between StageComplete and the unload of the finished stage, its machines
// may still write their counters. The progress record already names the
// next level by then, so those writes are kept under the finished level
// (HybridSaveManager::HoldLevel) until its scenes are gone.

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/object.h"

namespace engine {
class Canvas;
}

namespace OilField {

class CameraController;
class FTUEController;

class GameManager : public BRCore::SceneSingleton<GameManager> {
public:
    void Reflect(engine::Fields& f) override;
    void Init() override;
    void OnFirstFrame() override;

    void StartGame();
    int GetLevelTime() const;
    void SendStartGameEvent();
    void StageComplete();
    void Restart();
    void GameOver();

    // The progress record's index of the last level completed (from 0).
    int LastCompletedLevel() const { return m_lastCompletedLevel; }

    int GetOilDepositQuantity() const { return m_oilDeposits; }
    void AddOilDepositQuantity() { ++m_oilDeposits; }

    // The stage's camera rig and tutorial controller store themselves here.
    void SetCameraController(CameraController* controller);
    CameraController* GetCameraController() const { return m_cameraController.Get(); }
    void RegisterFTUEController(FTUEController* controller);
    FTUEController* LevelFTUEController() const { return m_levelFTUEController.Get(); }

    void SetCanvas(engine::Canvas* canvas);

private:
    void OnStageLoaded() {}
    int GameTimeSeconds() const;

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<CameraController> m_cameraController;
    int m_oilDeposits = 0;
    engine::Ref<FTUEController> m_levelFTUEController;
    int m_levelStartTime = 0;
    int m_lastCompletedLevel = 0;
};

}  // namespace OilField
