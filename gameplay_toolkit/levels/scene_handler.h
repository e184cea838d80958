#pragma once
// SceneHandler: loads a scenario — a list of scenes — additively into the
// running main scene, chains the scenes' roots end to end, remembers what it
// loaded under the scenario key and unloads it again.
//
// LoadScenario(key, scenes, loaded, resetPosition, keepSamePos):
//   1. the key becomes the scenario being loaded;
//   2. start position: keepSamePos rebuilds in place (the next root goes to
//      the latest scenario's start); else resetPosition starts at the
//      origin; else the scenario continues where the previous one ended;
//   3. m_sceneStartOffset is added;
//   4. each scene is recorded under the key and loaded additively (they
//      are created at the end of this frame);
//   5. one frame later, once every root has registered, `loaded` runs and
//      the next-root direction is set to zero.
// Each SceneRoot created meanwhile places itself at the next position and
// registers (see SceneRoot).
//
// UnloadScenario(key, done) destroys the scenario's roots, unloads each of
// its scenes, forgets the key and runs `done` one frame later. A scenario
// whose scenes registered no root is unloaded just the same (its scenes
// would otherwise stay loaded for the rest of the run). UnloadAll does it
// for every scenario.
//
// A root created while no scenario is loading (a scene loaded by other
// means) is placed and chained as usual but recorded under no scenario, with
// a warning.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/routines/routine.h"

namespace BRGameplay {

class SceneRoot;

class SceneHandler : public BRCore::SceneSingleton<SceneHandler> {
public:
    using Callback = std::function<void()>;

    void Reflect(engine::Fields& f) override;
    // Starts watching the scene loads, to know which loaded scene is whose.
    void Init() override;

    void LoadScenario(const std::string& key, const std::string& scene, Callback sceneLoaded = {},
                      bool resetPosition = false, bool keepSamePos = false);
    void LoadScenario(const std::string& key, const std::vector<std::string>& scenes, Callback scenarioLoaded = {},
                      bool resetPosition = false, bool keepSamePos = false);
    void UnloadScenario(const std::string& key, Callback callback = {});
    void UnloadAll(Callback callback = {});
    // The living roots the scenario registered, in creation order (empty
    // for a key that was never loaded).
    std::vector<SceneRoot*> GetAllRootsForScenario(const std::string& scenarioId) const;
    // The scene names recorded for the scenario (empty when unknown).
    std::vector<std::string> GetScenesForScenario(const std::string& scenarioId) const;
    bool HasScenario(const std::string& scenarioId) const { return m_loadedSceneNames.count(scenarioId) != 0; }

    void RegisterRoot(SceneRoot& newSceneRoot);

    const engine::Vector3& OrientationForNextRoot() const { return m_nextRootForward; }
    const engine::Vector3& PositionForNextRoot() const { return m_nextRootPosition; }
    const engine::Vector3& LastScenarioStartlPosition() const { return m_lastScenarioStartPosition; }
    bool IsUsingOrientation() const { return m_useOrientation; }

    void SetSceneStartOffset(const engine::Vector3& offset) { m_sceneStartOffset = offset; }
    void SetUseOrientation(bool use) { m_useOrientation = use; }

private:
    engine::Routine FinishLoad(Callback loaded);
    engine::Routine FinishUnload(Callback done);
    void UnloadNow(const std::string& key);

    engine::Vector3 m_sceneStartOffset{};
    bool m_useOrientation = false;
    engine::Vector3 m_nextRootForward{0, 0, 1};
    engine::Vector3 m_nextRootPosition{};
    engine::Vector3 m_lastScenarioStartPosition{};
    std::map<std::string, std::vector<std::string>> m_loadedSceneNames;
    std::map<std::string, std::vector<engine::Ref<SceneRoot>>> m_loadedSceneRoots;
    std::string m_currentLoadingStage;
    int m_loadsPending = 0;  // scenarios whose loaded callback has not run yet
    // Scenes asked for and not created yet (key, scene name), in load order,
    // and the handles of the created ones per key: a scene loaded twice (an
    // in-between chunk) is unloaded twice, each copy by its own handle.
    std::vector<std::pair<std::string, std::string>> m_pendingScenes;
    std::map<std::string, std::vector<int>> m_loadedSceneHandles;
};

}  // namespace BRGameplay
