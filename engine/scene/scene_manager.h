#pragma once
// SceneManager: loads and unloads scenes from content/Scenes/<name>.json,
// one engine subsystem (engine.GetSubsystem<SceneManager>()).
//
// - LoadScene builds the scene at once. Called between frames it also
//   activates it at once; called during a frame (from a hook or routine) or
//   from another scene's creation hooks it activates it at the end of the
//   frame, so no object is torn down under its own hook. (A SceneManager
//   first made in the middle of a frame counts that frame as between
//   frames; the app makes it before the first frame.)
// - LoadSceneAsync reads and builds over the following frames (one step at
//   each frame end: read, build objects, set fields). Its progress climbs
//   to 0.9 and waits there until activation is allowed; the scene is then
//   activated at the end of a frame and the progress becomes 1. Loads run
//   one after another in the order asked; one held at 0.9 holds the ones
//   behind it.
// - Activation, Single mode: every loaded scene except the persistent one
//   (objects kept with Engine::KeepAcrossSceneLoads) is unloaded, the new
//   scene becomes the active one and the time since scene load restarts.
//   Additive mode adds the scene and leaves the active scene as it is. The
//   new objects' creation hooks run in hierarchy order, then sceneLoaded.
// - A scene file with an error loads nothing: LoadScene answers false, an
//   asynchronous load finishes unsucceeded; the errors name the file,
//   object, component and field, and are logged.

#include <cstddef>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"

namespace engine {

class Engine;
class TypeRegistry;
class ContentBuilder;

enum class LoadMode { Single, Additive };

// The handle of one asynchronous load or unload.
class AsyncLoad {
public:
    ~AsyncLoad();
    const std::string& SceneName() const { return m_sceneName; }
    LoadMode Mode() const { return m_mode; }
    bool IsUnload() const { return m_unload; }

    // 0..1; a load waits at 0.9 while activation is not allowed; 1 once done.
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    // Done and without error.
    bool Succeeded() const { return m_done && m_errors.empty(); }
    const std::vector<std::string>& Errors() const { return m_errors; }

    bool AllowActivation() const { return m_allowActivation; }
    void SetAllowActivation(bool allow) { m_allowActivation = allow; }

    // The loaded scene once done (null for unloads and failures).
    Scene* GetScene() const { return m_done ? m_scene : nullptr; }

    // Sent once, when the operation is done (also when it failed).
    Event<AsyncLoad&> completed;

private:
    friend class SceneManager;
    enum class Stage { Queued, Read, Built, FieldsSet, Done };
    std::string m_sceneName;
    LoadMode m_mode = LoadMode::Single;
    bool m_unload = false;
    float m_progress = 0;
    bool m_done = false;
    bool m_allowActivation = true;
    std::vector<std::string> m_errors;
    Scene* m_scene = nullptr;
    Stage m_stage = Stage::Queued;
    int m_sceneHandle = 0;
    std::shared_ptr<const nlohmann::json> m_document;
    std::unique_ptr<ContentBuilder> m_builder;
    size_t m_nextRoot = 0;
    size_t m_objectsTotal = 0;
    size_t m_objectsBuilt = 0;
};

class SceneManager final : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::SCENES; }
    // Largest number of objects an asynchronous load builds in one frame.
    static constexpr size_t OBJECTS_PER_FRAME = 200;
    static constexpr float HELD_PROGRESS = 0.9f;

    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    // Answers false (with LastErrors) when the scene cannot be loaded.
    bool LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    // Null (logged) when there is no scene of that name.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    // Unloads a loaded scene at the end of the frame. Null (logged) when no
    // loaded scene has that name, or for the persistent scene.
    std::shared_ptr<AsyncLoad> UnloadSceneAsync(std::string_view name);
    // The same for one given scene, when several loaded scenes share a name.
    std::shared_ptr<AsyncLoad> UnloadSceneAsync(Scene& scene);

    Scene& ActiveScene();
    // Refuses (false) the persistent scene and scenes that are not loaded.
    bool SetActiveScene(Scene& scene);
    // The loaded scene of that name, or null.
    Scene* GetSceneByName(std::string_view name) const;
    // A scene file of that name exists under the content root.
    bool CanLoadScene(std::string_view name) const;
    // Loaded scenes, the persistent one excepted.
    std::vector<Scene*> LoadedScenes() const;

    const std::vector<std::string>& LastErrors() const { return m_lastErrors; }
    // The registry components are made from (TypeRegistry::Instance() unless set).
    void SetRegistry(TypeRegistry* registry) { m_registry = registry; }

    Event<Scene&, LoadMode> sceneLoaded;
    // The unloaded scene's name (the Scene itself is gone when this is sent).
    Event<const std::string&> sceneUnloaded;

    void OnFrameEnd(Engine& engine) override;

private:
    TypeRegistry& Registry() const;
    bool Read(AsyncLoad& load);
    bool BuildSome(AsyncLoad& load, size_t budget);
    void Activate(AsyncLoad& load);
    void Finish(AsyncLoad& load);
    void Fail(AsyncLoad& load);
    void UnloadNow(AsyncLoad& load);

    Engine& m_engine;
    TypeRegistry* m_registry = nullptr;
    std::deque<std::shared_ptr<AsyncLoad>> m_loads;
    std::vector<std::shared_ptr<AsyncLoad>> m_readyNow;  // LoadScene during a frame
    std::vector<std::shared_ptr<AsyncLoad>> m_unloads;
    std::vector<std::string> m_lastErrors;
    // Inside a frame (Engine::InFrame) or inside a scene's activation,
    // LoadScene leaves activation to the frame end.
    int m_activating = 0;
};

}  // namespace engine
