/*
 * Drives the stage cycle: load a stage, start play, complete or fail it, then restart. Init
 * installs the hooks through which the player and truck call back and shows the start screen, and
 * OnFirstFrame asks for the first stage. StageComplete holds the save suffix at the finished level
 * and moves the progress record on; Restart ends that hold once the old stage is unloaded, and
 * then loads the next one. The two must therefore be changed together.
 */
#include "game/flow/game_manager.h"

#include <cmath>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/ui/screens/screen_manager.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "game/camera/camera_controller.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/game_screen_manager.h"
#include "game/flow/level_complete_analytics.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_rewards.h"
#include "game/areas/truck.h"
#include "game/player/player.h"
#include "game/tutorial/ftue_controller.h"

namespace OilField {

using ScreenID = GameScreenManager::ScreenID;

namespace {
// Null while the game core isn't available, so callers test the result and skip their progress
// update.
BRCore::Umbrella::GameCoreAccess::ProgressManagerAccess* Progress() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    return gameCore ? &gameCore->ProgressManager() : nullptr;
}
}  // namespace

void GameManager::Reflect(engine::Fields& f) { f("m_canvas", m_canvas); }

namespace {
// The stage's player and truck reach the game manager through these; each
// looks the manager up when it is called, so none outlives it.
void ConnectStageComponents() {
    PlayerHooks::startGame = [] {
        if (GameManager::Exist()) GameManager::Instance()->StartGame();
    };
    PlayerHooks::sendStartGameEvent = [] {
        // Without a manager the event still goes out, but no stage start is recorded in the
        // progress.
        if (GameManager::Exist()) GameManager::Instance()->SendStartGameEvent();
        else GameplayEvents::SendGameStartedEvent();
    };
    PlayerHooks::openLevelEndEvent = [](int oilBarrels, int jerryCans) {
        LevelCompelteAnalytics::OpenLevelEndEvent(oilBarrels, jerryCans);
    };
    Truck::SetStageCompleteHandler([] {
        if (GameManager::Exist()) GameManager::Instance()->StageComplete();
    });
}
}  // namespace

// The root canvas is handed over before the first screen is pushed.
void GameManager::Init() {
    ConnectStageComponents();
    if (auto* stack = BRUserInterface::ScreenManager::Instance()) stack->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(ScreenID::START_SCREEN, false);
}

void GameManager::SetCanvas(engine::Canvas* canvas) { m_canvas = engine::Ref<engine::Canvas>(canvas); }

void GameManager::OnFirstFrame() {
    if (LevelManager::Exist()) LevelManager::Instance()->LoadCurrentStage([this] { OnStageLoaded(); });
}

// Rounded to the nearest second, so 12.6 reads as 13. Level times are differences of two such
// values and can be off by up to a second.
int GameManager::GameTimeSeconds() const {
    return static_cast<int>(std::lround(GetEngine().GetTime().SinceStart()));
}

void GameManager::StartGame() {
    GameScreenManager::ReplaceScreen(ScreenID::GAME_SCREEN, false);
    // GetLevelTime counts from here, not from the loading of the stage.
    m_levelStartTime = GameTimeSeconds();
}

int GameManager::GetLevelTime() const { return GameTimeSeconds() - m_levelStartTime; }

void GameManager::SendStartGameEvent() {
    if (auto* progress = Progress()) progress->StartStage(-1);
    GameplayEvents::SendGameStartedEvent();
}

void GameManager::StageComplete() {
    LevelManager* levels = LevelManager::Exist() ? LevelManager::Instance() : nullptr;
    // Read before CompleteStage moves the record on, as is the finished level below; afterwards
    // they could describe the next stage.
    const bool lastStage = levels && levels->IsLastStage();
    const int finishedLevel = HybridSaveManager::CurrentLevel();
    LevelCompelteAnalytics::SendLevelEndEvent();
    // The finished stage stays loaded (and its machines may save) until the
    // restart unloads it: keep its writes under its own level.
    HybridSaveManager::HoldLevel(finishedLevel);
    if (auto* progress = Progress()) {
        // Kept because the record may already show the next level when the key is given below.
        // Without progress access the earlier value stays.
        m_lastCompletedLevel = progress->GetCurrentLevel();
        progress->CompleteStage(levels ? levels->CurrentLevelSize() : 0, -1, -1);
    }
    if (lastStage) {
        LevelRewards::GiveKey(m_lastCompletedLevel);
        GameScreenManager::ReplaceScreen(ScreenID::LEVEL_COMPLETE, false);
        GameplayEvents::SendLevelCompleteEvent();
    } else {
        GameScreenManager::ReplaceScreen(ScreenID::STAGE_COMPLETE, false);
    }
    // Goes out for a last stage too, after LevelComplete, so listeners of both hear the level
    // event first.
    GameplayEvents::SendStageCompleteEvent();
    // Saving comes last so that values stored by the listeners above, which run during the sends,
    // are written as well.
    Brelvo::Save();
}

void GameManager::Restart() {
    if (LevelManager::Exist()) {
        LevelManager& levels = *LevelManager::Instance();
        // With no stage loaded there is nothing to wait for, so the hold ends at once and no load
        // is requested here.
        if (levels.LoadedScenarioKey().empty()) {
            HybridSaveManager::ReleaseLevel();
        } else {
            // The callbacks capture a reference instead of a bare this, since the manager may be
            // gone by the time they run.
            engine::Ref<GameManager> self(this);
            levels.UnloadLastStage([self] {
                // Released only after the unload, so late writes of the old stage keep its level,
                // and before the load, so the new stage reads its values under the record's
                // current level. It happens even if the manager no longer exists.
                HybridSaveManager::ReleaseLevel();
                if (self.Get() && LevelManager::Exist())
                    LevelManager::Instance()->LoadCurrentStage([self] {
                            if (GameManager* g = self.Get()) g->OnStageLoaded();
                        });
            });
        }
    } else {
        HybridSaveManager::ReleaseLevel();
    }
    // The start screen and the restart event don't wait inside the callbacks, so listeners can't
    // assume that the new stage is loaded.
    GameScreenManager::ReplaceScreen(ScreenID::START_SCREEN, false);
    GameplayEvents::SendRestartGameEvent();
    m_oilDeposits = 0;
}

// Unlike StageComplete, this neither holds the level nor asks for a save.
void GameManager::GameOver() {
    GameScreenManager::ReplaceScreen(ScreenID::GAME_OVER, false);
    if (auto* progress = Progress()) progress->FailStage(-1, -1);
    GameplayEvents::SendGameOverEvent();
}

void GameManager::SetCameraController(CameraController* controller) {
    m_cameraController = engine::Ref<CameraController>(controller);
}

void GameManager::RegisterFTUEController(FTUEController* controller) {
    m_levelFTUEController = engine::Ref<FTUEController>(controller);
}

}  // namespace OilField
