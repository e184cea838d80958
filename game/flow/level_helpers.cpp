/*
 * Two scene components that write to saved progress outside the normal stage flow. One banks the
 * running stage's play time when the application quits; the other forces a chosen level and stage,
 * then removes itself.
 */
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/events/bucket_hybrid.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_stage_overrider.h"
#include "game/flow/level_time_manager.h"

namespace OilField {

void LevelTimeManager::OnApplicationQuit() {
    auto* gameCore = BRCore::Umbrella::GameCore();
    const int level = gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
    const int played = GameManager::Exist() ? GameManager::Instance()->GetLevelTime() : 0;
    const std::string subKey = std::to_string(level);
    // Adds to the stored value rather than replacing it, so several quits in one level accumulate:
    // 40 stored and 25 played saves 65. The level-end event reads the same key and sub key.
    Brelvo::SetInt(BucketHybrid::LEVEL_DURATION, Brelvo::GetInt(BucketHybrid::LEVEL_DURATION, 0, subKey) + played, subKey);
    Brelvo::Save();
}

void LevelStageOverrider::Reflect(engine::Fields& f) {
    f("level", level);
    f("stage", stage);
}

void LevelStageOverrider::OnCreated() { StartRoutine(OverrideWhenReady()); }

engine::Routine LevelStageOverrider::OverrideWhenReady() {
    while (!BRCore::Umbrella::GameCore()) co_await engine::NextFrame{};
    auto& progress = BRCore::Umbrella::GameCore()->ProgressManager();
    progress.OverrideLevel(level);
    progress.OverrideStage(stage);
    // Comes last because it destroys the object this routine belongs to.
    GetEngine().Destroy(GetObject());
}

}  // namespace OilField
