#pragma once
// LevelManager: loads the current stage — the scenes the level order gives
// for the progress record's level and stage — as one scenario of the scene
// handler, and unloads the one it loaded last.

#include <functional>
#include <string>

#include "core_framework/utilities/scene_singleton.h"

namespace OilField {

class LevelManager : public BRCore::SceneSingleton<LevelManager> {
public:
    using Callback = std::function<void()>;

    void Init() override {}

    // `callback` runs once the stage's scenes are loaded and their roots
    // placed.
    void LoadCurrentStage(Callback callback);
    // Nothing (and no callback) when no stage was loaded.
    void UnloadLastStage(Callback callback);
    bool IsLastStage() const;
    int CurrentLevelSize() const;
    // The first scene of the current stage ("" when it has none).
    std::string GetCurrentLevelSceneName() const;
    const std::string& LoadedScenarioKey() const { return m_loadedScenarioKey; }

private:
    std::string m_loadedScenarioKey;
};

}  // namespace OilField
