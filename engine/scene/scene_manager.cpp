/*
 * Loads scene files into the engine and unloads scenes, with an AsyncLoad carrying the stage,
 * progress and errors of each request. A load passes through Read, which checks the file and makes
 * a hidden scene, BuildSome, which creates the objects, the builder's ApplyFields, and Activate,
 * which shows the scene and sends the events; Fail undoes a load that broke off. LoadScene does
 * all this in one call but leaves activation to the frame end when a frame or another activation
 * is under way. LoadSceneAsync only queues, and OnFrameEnd moves the front load on step by step.
 */
#include "engine/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_builder.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

// Defined here because destroying the builder that a load owns needs the full ContentBuilder type.
AsyncLoad::~AsyncLoad() = default;

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {}

SceneManager::~SceneManager() = default;

TypeRegistry& SceneManager::Registry() const { return m_registry ? *m_registry : TypeRegistry::Instance(); }

bool SceneManager::CanLoadScene(std::string_view name) const {
    Engine::Scope bound(m_engine);  // scene files come from this engine's content root
    auto file = Resources::SceneFile(name);
    std::error_code ec;
    // Tells only that the name is accepted and the file exists. Its content is not looked at, so a
    // load may still fail in Read. With the error code, a file system error reads as false instead
    // of throwing.
    return file && std::filesystem::is_regular_file(*file, ec);
}

Scene& SceneManager::ActiveScene() { return m_engine.ActiveScene(); }

bool SceneManager::SetActiveScene(Scene& scene) {
    // A scene still being built is not loaded yet, so it cannot be made active early.
    if (&scene == &m_engine.PersistentScene() || !scene.IsLoaded()) return false;
    m_engine.SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // Scenes that are still loading are passed over. If several share the name, the first in the
    // engine's order is returned.
    for (Scene* scene : m_engine.Scenes())
        if (scene->IsLoaded() && scene != &m_engine.PersistentScene() && scene->Name() == name) return scene;
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (Scene* scene : m_engine.Scenes())
        if (scene->IsLoaded() && scene != &m_engine.PersistentScene()) out.push_back(scene);
    return out;
}

// ---- the steps of one load ----------------------------------------------------------

bool SceneManager::Read(AsyncLoad& load) {
    auto file = Resources::SceneFile(load.m_sceneName);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        load.m_errors.push_back("no scene \"" + load.m_sceneName + "\"" +
                                (file ? " (" + Resources::DisplayName(*file) + ")" : std::string(" (refused name)")));
        return false;
    }
    const std::string display = Resources::DisplayName(*file);
    std::string reason;
    auto json = Resources::ReadJsonFile(*file, &reason);
    if (!json) {
        load.m_errors.push_back(reason);
        return false;
    }
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        load.m_errors.push_back(display + ": a scene file is an object with an \"objects\" array");
        return false;
    }
    // Collects every unknown key before giving up, so one attempt reports them all.
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != "objects") load.m_errors.push_back(display + ": unknown key \"" + it.key() + "\"");
    if (!load.m_errors.empty()) return false;

    // Shared and const, because building spreads over several frames and both the load and the
    // builder refer to the same document.
    auto document = std::make_shared<const nlohmann::json>(std::move(*json));
    load.m_document = document;
    for (const auto& object : (*document)["objects"]) load.m_objectsTotal += ContentBuilder::CountObjects(object);

    // Made only after the file has passed its checks, so a failed Read leaves no scene to remove.
    Scene& scene = m_engine.CreateScene(load.m_sceneName);
    scene.m_loaded = false;  // invisible to finds until activated
    load.m_scene = &scene;
    load.m_sceneHandle = scene.Handle();
    load.m_builder = std::make_unique<ContentBuilder>(m_engine, Registry());
    load.m_builder->KeepDocument(document);
    load.m_builder->AddScope(display);
    load.m_stage = AsyncLoad::Stage::Read;
    load.m_progress = 0.1f;
    return true;
}

// Creates root objects until the budget is used up and returns whether roots remain. The budget is
// tested between roots, so a root is not split: with a budget of 50 and roots of 30, 40 and 10
// objects, one call builds 70 and leaves the last.
bool SceneManager::BuildSome(AsyncLoad& load, size_t budget) {
    const nlohmann::json& objects = (*load.m_document)["objects"];
    size_t built = 0;
    while (load.m_nextRoot < objects.size() && built < budget) {
        const nlohmann::json& object = objects[load.m_nextRoot++];
        load.m_builder->CreateRoot(object, *load.m_builder->MainScope(), nullptr, load.m_scene);
        const size_t count = ContentBuilder::CountObjects(object);
        built += count;
        load.m_objectsBuilt += count;
    }
    const float share = load.m_objectsTotal ? float(load.m_objectsBuilt) / float(load.m_objectsTotal) : 1.0f;
    // Building covers the range from 0.1 to 0.8: 25 of 100 objects give 0.275. A scene without
    // objects counts as fully built.
    load.m_progress = 0.1f + 0.7f * share;
    const bool more = load.m_nextRoot < objects.size();
    if (!more) load.m_stage = AsyncLoad::Stage::Built;
    return more;
}

// Works from any stage before activation, as the builder and the scene are each undone only if
// they exist. It ends in Finish, so listeners on completed hear of failures too.
void SceneManager::Fail(AsyncLoad& load) {
    if (load.m_builder) {
        // A reference into the builder, so the errors are copied out before it is aborted and
        // destroyed.
        const auto& errors = load.m_builder->Errors();
        load.m_errors.insert(load.m_errors.end(), errors.begin(), errors.end());
        load.m_builder->Abort();
        load.m_builder.reset();
    }
    if (load.m_scene) {
        m_engine.UnloadScene(*load.m_scene);
        load.m_scene = nullptr;
    }
    if (load.m_errors.empty()) load.m_errors.push_back("scene \"" + load.m_sceneName + "\" could not be loaded");
    for (const auto& e : load.m_errors) Log::Error(e);
    Finish(load);
}

void SceneManager::Finish(AsyncLoad& load) {
    load.m_stage = AsyncLoad::Stage::Done;
    load.m_progress = 1.0f;
    load.m_done = true;
    load.m_document.reset();
    // Sent last, so that handlers see a load that is already done, with its final progress.
    load.completed.Send(load);
}

void SceneManager::Activate(AsyncLoad& load) {
    Scene& scene = *load.m_scene;
    scene.m_loaded = true;
    m_engine.NoteHierarchyChange();  // its objects are seen by finds from now on
    // While this is above zero, a LoadScene made by a new object or an event handler is queued for
    // the frame end and does not activate inside this one.
    ++m_activating;
    if (load.m_mode == LoadMode::Single) {
        // Made active first, so that unloading the old active scene does not
        // leave the engine to make an empty one.
        m_engine.SetActiveScene(scene);
        for (Scene* other : m_engine.Scenes()) {
            // Scenes that are still loading are kept, since they belong to other requests.
            if (other == &scene || other == &m_engine.PersistentScene() || !other->IsLoaded()) continue;
            // Copied because the event needs the name after the scene has been unloaded.
            const std::string name = other->Name();
            m_engine.UnloadScene(*other);
            sceneUnloaded.Send(name);
        }
        m_engine.GetTime().MarkSceneLoaded();
    }
    // With LoadMode::Single the old scenes are gone by now. The objects are activated before
    // sceneLoaded is sent, and completed follows after that.
    load.m_builder->Activate();
    load.m_builder.reset();
    sceneLoaded.Send(scene, load.m_mode);
    Finish(load);
    --m_activating;
}

void SceneManager::UnloadNow(AsyncLoad& load) {
    for (Scene* scene : m_engine.Scenes()) {
        // Searched by handle, as the scene may have been unloaded since the request. In that case
        // no event for it is sent, but the request still finishes.
        if (scene->Handle() != load.m_sceneHandle || !scene->IsLoaded()) continue;
        const std::string name = scene->Name();
        m_engine.UnloadScene(*scene);
        sceneUnloaded.Send(name);
        break;
    }
    Finish(load);
}

// ---- requests ----------------------------------------------------------------------

bool SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    Engine::Scope bound(m_engine);  // scene files come from this engine's content root
    m_lastErrors.clear();
    auto load = std::make_shared<AsyncLoad>();
    load->m_sceneName = std::string(name);
    load->m_mode = mode;
    if (Read(*load)) {
        BuildSome(*load, SIZE_MAX);
        load->m_builder->ApplyFields();
    }
    // A failed Read leaves no builder, so that is tested before asking it for errors.
    if (!load->m_errors.empty() || !load->m_builder || !load->m_builder->Ok()) {
        Fail(*load);
        m_lastErrors = load->m_errors;
        return false;
    }
    load->m_stage = AsyncLoad::Stage::FieldsSet;
    load->m_progress = HELD_PROGRESS;
    // When deferred, the call still returns true, but the scene stays hidden from finds until the
    // frame end.
    if (m_engine.InFrame() || m_activating > 0) m_readyNow.push_back(std::move(load));
    else Activate(*load);
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    Engine::Scope bound(m_engine);  // scene files come from this engine's content root
    if (!CanLoadScene(name)) {
        Log::Error("no scene \"" + std::string(name) + "\" to load");
        return nullptr;
    }
    auto load = std::make_shared<AsyncLoad>();
    load->m_sceneName = std::string(name);
    load->m_mode = mode;
    // Nothing is read yet; the first step comes when this load is at the front in OnFrameEnd.
    m_loads.push_back(load);
    return load;
}

std::shared_ptr<AsyncLoad> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Error("no loaded scene \"" + std::string(name) + "\" to unload");
        return nullptr;
    }
    return UnloadSceneAsync(*scene);
}

std::shared_ptr<AsyncLoad> SceneManager::UnloadSceneAsync(Scene& scene) {
    if (&scene == &m_engine.PersistentScene() || !scene.IsLoaded()) {
        Log::Error("the scene \"" + scene.Name() + "\" is not a loaded scene that can be unloaded");
        return nullptr;
    }
    const std::string name = scene.Name();
    Scene* const target = &scene;
    // A repeated request gets the same AsyncLoad, so the scene is unloaded once and each caller
    // can watch the result.
    for (const auto& queued : m_unloads)
        if (queued->m_sceneHandle == target->Handle()) return queued;  // asked already this frame
    auto load = std::make_shared<AsyncLoad>();
    load->m_sceneName = std::string(name);
    load->m_unload = true;
    load->m_sceneHandle = target->Handle();
    m_unloads.push_back(load);
    return load;
}

void SceneManager::OnFrameEnd(Engine&) {
    // Only what was asked before this frame end: a scene that loads another
    // on creation does not chain without end inside one frame.
    std::vector<std::shared_ptr<AsyncLoad>> ready;
    ready.swap(m_readyNow);
    for (auto& load : ready) Activate(*load);

    std::vector<std::shared_ptr<AsyncLoad>> unloads;
    unloads.swap(m_unloads);
    for (auto& load : unloads) UnloadNow(*load);

    if (!m_loads.empty()) {
        // Copied, because the pop_front calls below drop the queue's own reference while the load
        // is still in use. Only the front load advances, so one held back from activation also
        // holds up those behind it.
        std::shared_ptr<AsyncLoad> load = m_loads.front();
        switch (load->m_stage) {
            case AsyncLoad::Stage::Queued:
                if (!Read(*load)) {
                    // Removed before Fail or Activate runs, since their event handlers may queue
                    // further loads.
                    m_loads.pop_front();
                    Fail(*load);
                }
                break;
            case AsyncLoad::Stage::Read:
                // One stage per frame end: a scene that fits the budget is read in the first,
                // built in the second, and gets its fields and is activated in the third.
                BuildSome(*load, OBJECTS_PER_FRAME);
                break;
            case AsyncLoad::Stage::Built:
                load->m_builder->ApplyFields();
                if (!load->m_builder->Ok()) {
                    m_loads.pop_front();
                    Fail(*load);
                    break;
                }
                load->m_stage = AsyncLoad::Stage::FieldsSet;
                load->m_progress = HELD_PROGRESS;
                [[fallthrough]];
            case AsyncLoad::Stage::FieldsSet:
                // Tested again at each frame end, so a held load stays at HELD_PROGRESS, fully
                // built, until activation is allowed.
                if (load->m_allowActivation) {
                    m_loads.pop_front();
                    Activate(*load);
                }
                break;
            case AsyncLoad::Stage::Done:
                m_loads.pop_front();
                break;
        }
    }
}

}  // namespace engine
