/*
 * Follows each scenario on two tracks that meet under its key. LoadScenario queues the scene names
 * it asks for, and the sceneLoaded handler matches created scenes against that queue to collect
 * their handles. The roots inside those scenes report through RegisterRoot, which also moves the
 * point where the next root is placed. UnloadNow uses both records to take a scenario down, while
 * the completion callbacks wait a frame in small routines.
 */
#include "gameplay_toolkit/levels/scene_handler.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "gameplay_toolkit/levels/scene_root.h"

namespace BRGameplay {

void SceneHandler::Reflect(engine::Fields& f) {
    f("m_sceneStartOffset", m_sceneStartOffset);
    f("m_useOrientation", m_useOrientation);
}

void SceneHandler::Init() {
    GetEngine().GetSubsystem<engine::SceneManager>().sceneLoaded.Add(
        [this](engine::Scene& scene, engine::LoadMode mode) {
            if (mode != engine::LoadMode::Additive || m_pendingScenes.empty()) return;
            // Only the front of the queue is compared, so handles are matched in the order the
            // scenes were asked for. With the same chunk queued twice, the first event takes the
            // first entry and the second event the other.
            if (m_pendingScenes.front().second != scene.Name()) return;
            m_loadedSceneHandles[m_pendingScenes.front().first].push_back(scene.Handle());
            m_pendingScenes.erase(m_pendingScenes.begin());
        },
        *this);
}

void SceneHandler::LoadScenario(const std::string& key, const std::string& scene, Callback sceneLoaded,
                                bool resetPosition, bool keepSamePos) {
    LoadScenario(key, std::vector<std::string>{scene}, std::move(sceneLoaded), resetPosition, keepSamePos);
}

void SceneHandler::LoadScenario(const std::string& key, const std::vector<std::string>& scenes,
                                Callback scenarioLoaded, bool resetPosition, bool keepSamePos) {
    // Set before any load, because RegisterRoot files arriving roots under this key.
    m_currentLoadingStage = key;
    if (keepSamePos) {
        // This choice wins when both flags are set, and the remembered start stays as it was.
        m_nextRootPosition = m_lastScenarioStartPosition;
    } else if (resetPosition) {
        m_nextRootPosition = {};
        m_lastScenarioStartPosition = {};
    } else {
        m_lastScenarioStartPosition = m_nextRootPosition;
    }
    // The remembered start excludes the offset, so rebuilding in place adds it once instead of
    // piling it up: with a start at z = 50 and an offset of 5, the first load and each rebuild
    // both begin at 55.
    m_nextRootPosition = m_nextRootPosition + m_sceneStartOffset;

    // Counted before the loads: between frames a scene is created at once.
    ++m_loadsPending;
    engine::SceneManager& sceneManager = GetEngine().GetSubsystem<engine::SceneManager>();
    // Loading a key again appends to its names. The reference stays valid while other keys are
    // added, as std::map does not move its entries.
    std::vector<std::string>& recorded = m_loadedSceneNames[key];
    m_loadedSceneRoots[key];  // known from now on, even before a root registers
    for (const std::string& scene : scenes) {
        recorded.push_back(scene);
        // Queued before the call, since the scene may be created inside LoadScene and its event
        // needs the entry to be there. A failed load takes the entry back so that it cannot block
        // the ones behind it, and the remaining scenes are still tried.
        m_pendingScenes.emplace_back(key, scene);
        if (!sceneManager.LoadScene(scene, engine::LoadMode::Additive)) {
            m_pendingScenes.pop_back();
            engine::Log::Error("SceneHandler: scenario \"" + key + "\": the scene \"" + scene +
                               "\" could not be loaded");
        }
    }
    // Runs even for an empty list or when loads failed, so the callback means that loading is
    // over, not that each scene exists.
    StartRoutine(FinishLoad(std::move(scenarioLoaded)));
}

engine::Routine SceneHandler::FinishLoad(Callback loaded) {
    co_await engine::NextFrame{};
    --m_loadsPending;
    if (loaded) loaded();
    // Cleared after the callback, which can still read the direction the last root left behind.
    m_nextRootForward = {};
}

void SceneHandler::RegisterRoot(SceneRoot& newSceneRoot) {
    m_nextRootForward = newSceneRoot.EndPointForward().Normalised();
    // EndPoint is an offset already turned by the root's rotation, so the root must have its final
    // rotation and position before it registers.
    m_nextRootPosition = newSceneRoot.GetObject().GetTransform().Position() + newSceneRoot.EndPoint();
    if (m_loadsPending == 0) {
        engine::Log::Warning("SceneHandler: the scene root \"" + newSceneRoot.GetObject().Name() +
                             "\" was created while no scenario was loading; it belongs to no scenario");
        return;
    }
    m_loadedSceneRoots[m_currentLoadingStage].emplace_back(&newSceneRoot);
}

// Does nothing for an unknown key. The names go last, and from then on HasScenario answers false.
void SceneHandler::UnloadNow(const std::string& key) {
    if (auto roots = m_loadedSceneRoots.find(key); roots != m_loadedSceneRoots.end()) {
        for (const engine::Ref<SceneRoot>& root : roots->second)
            if (SceneRoot* living = root.Get()) GetEngine().Destroy(living->GetObject());
        m_loadedSceneRoots.erase(roots);
    }
    if (auto handles = m_loadedSceneHandles.find(key); handles != m_loadedSceneHandles.end()) {
        engine::SceneManager& sceneManager = GetEngine().GetSubsystem<engine::SceneManager>();
        // A handle that no longer matches a loaded scene is passed over.
        for (int handle : handles->second)
            for (engine::Scene* scene : sceneManager.LoadedScenes())
                if (scene->Handle() == handle) sceneManager.UnloadSceneAsync(*scene);
        m_loadedSceneHandles.erase(handles);
    }
    // Scenes of this scenario still waiting to be created are no longer wanted
    // under it; they stay loaded when they come, as any scene loaded by hand.
    std::erase_if(m_pendingScenes, [&](const auto& pending) { return pending.first == key; });
    m_loadedSceneNames.erase(key);
}

void SceneHandler::UnloadScenario(const std::string& key, Callback callback) {
    UnloadNow(key);
    StartRoutine(FinishUnload(std::move(callback)));
}

void SceneHandler::UnloadAll(Callback callback) {
    // The keys are copied first because UnloadNow erases from the map, which would invalidate the
    // iterator of a loop running over it.
    std::vector<std::string> keys;
    for (const auto& [key, scenes] : m_loadedSceneNames) keys.push_back(key);
    for (const std::string& key : keys) UnloadNow(key);
    // These also drop entries whose key has no names left, such as a root that registered after
    // its scenario was unloaded.
    m_loadedSceneNames.clear();
    m_loadedSceneRoots.clear();
    m_loadedSceneHandles.clear();
    StartRoutine(FinishUnload(std::move(callback)));
}

engine::Routine SceneHandler::FinishUnload(Callback done) {
    // The wait ensures that the callback never runs inside the call that asked for the unload.
    co_await engine::NextFrame{};
    if (done) done();
}

// Destroyed roots are left out, so the result can be shorter than the number that registered.
std::vector<SceneRoot*> SceneHandler::GetAllRootsForScenario(const std::string& scenarioId) const {
    std::vector<SceneRoot*> out;
    if (auto it = m_loadedSceneRoots.find(scenarioId); it != m_loadedSceneRoots.end())
        for (const engine::Ref<SceneRoot>& root : it->second)
            if (SceneRoot* living = root.Get()) out.push_back(living);
    return out;
}

std::vector<std::string> SceneHandler::GetScenesForScenario(const std::string& scenarioId) const {
    auto it = m_loadedSceneNames.find(scenarioId);
    return it == m_loadedSceneNames.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace BRGameplay
