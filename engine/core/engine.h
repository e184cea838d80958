#pragma once
// Engine owns one run: every scene object, the routine scheduler, the frame
// time and the subsystems. Step() advances one frame in this order:
//
//   input → for each fixed step: physics-step hooks, subsystem physics,
//   fixed-step routines → first-frame hooks of new components → update
//   hooks → routines → animation → late-update hooks → render →
//   end-of-frame routines → deferred destroys → subsystem frame end
//   (scene activations)
//
// Inside each subsystem phase the subsystems run by their declared slot
// (SubsystemSlot: input, physics, animation, UI, render, scenes), not by
// the order they happened to be created in.
//
// Code is handed its engine (Component::GetEngine, a subsystem's engine).
// Only static calls that name no engine (Time, SceneSingleton<T>::Instance,
// Camera::Main, Resources, Instantiate without a parent) read the engine
// bound on the calling thread, Engine::Current(): see there.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/frame_clock.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/routines/routine_scheduler.h"

namespace engine {

class PreferenceStore;

class Engine {
public:
    // Without a clock the engine uses a simulated 1/60 s frame clock.
    explicit Engine(std::unique_ptr<FrameClock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine bound on this thread, or null. An engine is bound while it
    // runs a frame, delivers an application event, runs a component's
    // create/enable/disable/destroy hooks and tears down, and inside a
    // Scope; in between, the first engine made on a thread that had none
    // bound stays bound until it is destroyed. So two engines in one process
    // never see each other's time, singletons or content root, and a second
    // engine is reached from outside its frames through a Scope.
    static Engine* Current();
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* m_previous;
    };

    // Frames --------------------------------------------------------------
    void Step();
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    // True from the start of Step() to its very end (frame-end subsystems
    // included): work asked for then is for the frame's end or the next frame.
    bool InFrame() const { return m_inFrame; }
    FrameTime& GetTime() { return m_time; }
    const FrameTime& GetTime() const { return m_time; }
    FrameClock& Clock() { return *m_clock; }
    void SetClock(std::unique_ptr<FrameClock> clock);
    RoutineScheduler& Routines() { return m_routines; }

    // Objects -------------------------------------------------------------
    // Creates an active object under `parent`, or at the root of the active
    // scene (or of `scene` when given).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    // Deferred to the end of the frame (or `delaySeconds` of scaled time
    // later): the target stays usable until then. Destroying an object
    // destroys its children; destroying a component leaves its object.
    void Destroy(SceneObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    // At once, for tools, tests and scene unloads. Never call it from inside
    // the object's own hooks.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    // Moves a root object (and its subtree) into the persistent scene.
    void KeepAcrossSceneLoads(SceneObject& object);
    size_t ObjectCount() const { return m_objects.size(); }
    // Grows whenever an object is placed in or taken out of the hierarchy,
    // moves among its siblings, is renamed or retagged, gains or loses a
    // component, and when a loaded scene becomes visible to finds: whoever
    // caches what a path, a find or an object's components resolve to
    // compares it to know when to look again.
    uint64_t HierarchyVersion() const { return m_hierarchyVersion; }
    void NoteHierarchyChange() { ++m_hierarchyVersion; }
    // How many components have run OnCreated (their first activation) so
    // far: a frame where it grows brings components to life, as making
    // objects does.
    uint64_t ComponentsCreated() const { return m_componentsCreated; }

    // Finds -------------------------------------------------------------------
    // The first component of type T on an active object of any loaded scene,
    // in scene order, then hierarchy order.
    template <class T> T* FindFirst(bool includeInactive = false) const {
        for (const auto& scene : m_scenes) {
            if (!scene->IsLoaded()) continue;
            for (Transform* root : scene->m_roots)
                if (T* t = root->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& scene : m_scenes) {
            if (!scene->IsLoaded()) continue;
            for (Transform* root : scene->m_roots) {
                auto part = root->GetObject().GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        return out;
    }
    SceneObject* FindObject(std::string_view name) const;

    // Scenes --------------------------------------------------------------
    Scene& CreateScene(std::string name);
    // Destroys every object of the scene at once and forgets it.
    void UnloadScene(Scene& scene);
    Scene& ActiveScene() { return *m_activeScene; }
    void SetActiveScene(Scene& scene) { m_activeScene = &scene; }
    Scene& PersistentScene() { return *m_persistentScene; }
    Scene* FindScene(std::string_view name) const;
    std::vector<Scene*> Scenes() const;

    // Subsystems -----------------------------------------------------------
    template <class T> T& GetSubsystem() {
        auto it = m_subsystemIndex.find(typeid(T));
        if (it != m_subsystemIndex.end()) return static_cast<T&>(*m_subsystems[it->second]);
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        m_subsystemIndex.emplace(typeid(T), m_subsystems.size());
        m_subsystems.push_back(std::move(created));
        m_subsystemOrderDirty = true;
        return ref;
    }
    // The subsystems in the order the frame phases call them (see Subsystem).
    std::vector<Subsystem*> SubsystemsInFrameOrder();
    template <class T> T* FindSubsystem() const {
        auto it = m_subsystemIndex.find(typeid(T));
        return it == m_subsystemIndex.end() ? nullptr : static_cast<T*>(m_subsystems[it->second].get());
    }

    // Application events --------------------------------------------------
    // Delivered to every live component, then to the listeners.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    void SendLowMemory();
    bool IsPaused() const { return m_paused; }
    bool QuitRequested() const { return m_quitRequested; }
    // Asks the runner to stop after this frame (the app delivers quit).
    void RequestQuit() { m_quitRequested = true; }
    Event<bool> applicationPause;
    Event<> applicationQuit;
    Event<> lowMemory;

    // Preference store of this run (set by the app or a test); may be null.
    PreferenceStore* Preferences() const { return m_preferences; }
    void SetPreferences(PreferenceStore* store) { m_preferences = store; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    // Lifecycle plumbing used by SceneObject/Component.
    void RegisterComponent(Component& c);
    void ComponentBecameLive(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void ProcessDestroyQueue();
    void ForgetDoomed();
    void MergePending();
    template <class F> void ForEachLive(int hookIndex, bool startedOnly, F&& f);
    template <class F> void ForEachSubsystem(F&& f);

    std::unique_ptr<FrameClock> m_clock;
    FrameTime m_time;
    RoutineScheduler m_routines{m_time};

    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_persistentScene = nullptr;
    int m_nextSceneHandle = 1;

    // One list per Hook bit, each in update order, holding only the
    // components whose type overrides that hook; null entries (destroyed
    // while a list may be walked) are compacted between phases.
    struct HookList {
        std::vector<Component*> items;
        bool dirty = false;
    };
    std::array<HookList, Hook::COUNT> m_hookLists;
    std::vector<Component*> m_pending;     // registered since the last merge
    std::vector<Component*> m_firstFrame;  // waiting for OnFirstFrame
    std::vector<Component*> m_firstFrameBatch;
    int m_iterating = 0;
    uint64_t m_nextSequence = 1;

    struct PendingDestroy {
        std::weak_ptr<const void> life;
        SceneObject* object;
        Component* component;
        double dueTime;
    };
    std::vector<PendingDestroy> m_destroyQueue;

    std::vector<std::unique_ptr<Subsystem>> m_subsystems;  // creation order
    std::unordered_map<std::type_index, size_t> m_subsystemIndex;
    // The phases' order: by slot, then creation. Rebuilt before a phase when
    // a subsystem was created since; one made during a phase joins at the
    // next phase.
    std::vector<Subsystem*> m_subsystemOrder;
    bool m_subsystemOrderDirty = false;

    PreferenceStore* m_preferences = nullptr;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_inFrame = false;
    uint64_t m_hierarchyVersion = 0;
    uint64_t m_componentsCreated = 0;
};

}  // namespace engine
