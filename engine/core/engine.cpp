/*
 * Runs the life of scene objects and components: creation, activation, frame hooks, destruction
 * and scene unloading. A new component waits in m_pending until MergePending puts it on the hook
 * lists, while activation separately queues it for its first-frame hook. Step walks those lists
 * between subsystem phases and routine resumes, then destroys what is due in the destroy queue. A
 * hook list being walked is never reordered or shortened: destruction leaves null holes, which a
 * merge outside any walk removes. Application events use the same walk but also reach components
 * still waiting for their first frame.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace engine {

namespace {
// Indices of the hook lists, one per Hook bit.
constexpr int HOOK_PHYSICS_STEP = 0;
constexpr int HOOK_UPDATE = 1;
constexpr int HOOK_LATE_UPDATE = 2;
constexpr int HOOK_APPLICATION_PAUSE = 3;
constexpr int HOOK_APPLICATION_QUIT = 4;
constexpr int HOOK_LOW_MEMORY = 5;
// Lists are addressed by bit number, since MergePending tests 1u << hook: LOW_MEMORY is 1u << 5 =
// 32, so its list has index 5.
static_assert(Hook::PHYSICS_STEP == 1u << HOOK_PHYSICS_STEP && Hook::LOW_MEMORY == 1u << HOOK_LOW_MEMORY);

// The engine bound on this thread (see Engine::Current).
thread_local Engine* t_bound = nullptr;
// The engines alive on this thread, so a scope never restores one that was
// destroyed inside it.
thread_local std::vector<Engine*> t_live;

// Compares addresses without following the pointer, so it can be asked about an engine that is
// already gone.
bool Alive(Engine* engine) {
    return engine && std::find(t_live.begin(), t_live.end(), engine) != t_live.end();
}
}  // namespace

Engine* Engine::Current() { return t_bound; }

Engine::Scope::Scope(Engine& engine) : m_previous(t_bound) { t_bound = &engine; }
Engine::Scope::~Scope() { t_bound = Alive(m_previous) ? m_previous : nullptr; }

Engine::Engine(std::unique_ptr<FrameClock> clock)
    : m_clock(clock ? std::move(clock) : std::make_unique<SimulatedFrameClock>()) {
    // Made directly with handle 0, while CreateScene counts from 1. UnloadScene refuses this
    // scene, so it stays at the front of m_scenes.
    m_scenes.push_back(std::make_unique<Scene>("Persistent", 0));
    m_persistentScene = m_scenes.back().get();
    m_activeScene = &CreateScene("Untitled");
    for (HookList& list : m_hookLists) list.items.reserve(256);
    t_live.push_back(this);
    if (!t_bound) t_bound = this;
}

Engine::~Engine() {
    t_bound = this;  // teardown hooks belong to this engine
    m_routines.StopEverything();
    // Roots are gathered before any is destroyed, because teardown detaches them and its hooks may
    // create objects, which could change m_roots during the walk.
    std::vector<SceneObject*> all;
    for (auto& scene : m_scenes)
        for (Transform* root : scene->m_roots) all.push_back(&root->GetObject());
    // Objects go before subsystems, so OnDisabled and OnDestroyed can still use the subsystems.
    for (SceneObject* o : all) DestroyNow(*o);
    // Takes whatever the roots' teardown left, such as root objects made by its hooks.
    m_objects.clear();
    m_routines.StopEverything();
    while (!m_subsystems.empty()) m_subsystems.pop_back();  // last created goes first
    t_live.erase(std::remove(t_live.begin(), t_live.end(), this), t_live.end());
    t_bound = nullptr;
}

void Engine::SetClock(std::unique_ptr<FrameClock> clock) {
    if (clock) m_clock = std::move(clock);
}

// ---- objects ----------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Transform* parent, Scene* scene) {
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name)));
    SceneObject& o = *owned;
    // Mirrors the object's position in m_objects so that DestroyNow can remove it without a
    // search. Code that moves a pool entry must update this index.
    o.m_poolIndex = m_objects.size();
    m_objects.push_back(std::move(owned));
    if (parent) {
        o.m_transform.AttachTo(parent);
        // Under an inactive parent the new object starts inactive, so ActivateComponent holds back
        // OnCreated for its components. With a parent given, the scene argument is not used.
        o.m_activeInHierarchy = parent->GetObject().ActiveInHierarchy();
    } else {
        o.m_scene = scene ? scene : m_activeScene;
        o.m_transform.AttachTo(nullptr);
    }
    return o;
}

void Engine::RegisterComponent(Component& c) {
    c.m_sequence = m_nextSequence++;
    c.m_order = c.UpdateOrder();
    // Only queued here. A component added during OnUpdate can be merged before the late-update
    // walk of that frame, but is skipped there because its OnFirstFrame has not run.
    m_pending.push_back(&c);
}

void Engine::ActivateComponent(Component& c) {
    SceneObject& o = c.GetObject();
    if (c.m_doomed || !o.ActiveInHierarchy()) return;
    Scope bound(*this);
    // The enabled flag is not tested for OnCreated, only for OnEnabled below. m_created is set
    // before the hook so that a nested activation from inside OnCreated cannot run it twice.
    if (!c.m_created) {
        c.m_created = true;
        ++m_componentsCreated;
        c.OnCreated();
        // OnCreated may have switched the object off; OnEnabled then waits for a later activation,
        // which skips this block.
        if (c.m_doomed || !o.ActiveInHierarchy()) return;
    }
    if (c.m_enabled && !c.m_live) {
        c.m_live = true;
        c.OnEnabled();
        // Tested again because OnEnabled may disable its own component. m_inFirstFrameList keeps a
        // component toggled off and on before its first frame from being queued twice.
        if (c.m_live && !c.m_started && !c.m_inFirstFrameList) {
            c.m_inFirstFrameList = true;
            m_firstFrame.push_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.m_live) return;
    Scope bound(*this);
    // Cleared before the hook, so a nested deactivation from OnDisabled returns at the top instead
    // of running the hook again.
    c.m_live = false;
    m_routines.StopAll(&c);
    c.OnDisabled();
}

void Engine::Destroy(SceneObject& object, float delaySeconds) {
    object.MarkBeingDestroyed();
    // The life token guards the raw pointer: if the object is gone before the entry is due, the
    // entry is dropped unread. A negative delay counts as zero; at time 10 a delay of 2.5 gives a
    // due time of 12.5.
    m_destroyQueue.push_back({object.LifeToken(), &object, nullptr, m_time.SinceStart() + std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component& component, float delaySeconds) {
    component.MarkBeingDestroyed();
    m_destroyQueue.push_back(
        {component.LifeToken(), nullptr, &component, m_time.SinceStart() + std::max(0.0f, delaySeconds)});
}

void Engine::DestroyImmediate(SceneObject& object) { DestroyNow(object); }
void Engine::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

namespace {
// Parents come before their children, so within a teardown pass a parent's hooks run before those
// of its children.
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.GetTransform().Children()) CollectSubtree(child->GetObject(), out);
}

}  // namespace

// Must run while the doomed components still exist, because it reads m_doomed through every stored
// pointer.
void Engine::ForgetDoomed() {
    // Lists that may be walked right now get holes, compacted later.
    for (HookList& list : m_hookLists)
        for (auto& c : list.items)
            if (c && c->m_doomed) {
                c = nullptr;
                list.dirty = true;
            }
    for (auto& c : m_firstFrameBatch)
        if (c && c->m_doomed) c = nullptr;
    // These two can be shortened outright, since no loop runs hooks while walking them.
    for (auto* list : {&m_pending, &m_firstFrame})
        list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return c->m_doomed; }),
                    list->end());
}

// Marks the tree, disables all of it, then runs the destroy hooks, repeating while something new
// turns up. Memory is released only at the end, so hooks can still reach other components of the
// tree.
void Engine::DestroyNow(SceneObject& object) {
    // Stops re-entry when a hook destroys this object, or one below it that is already marked, a
    // second time.
    if (object.m_tearingDown) return;
    Scope bound(*this);
    // Disable always comes before destroy. The hooks may add components or
    // children to the doomed tree; those get their hooks in a further pass
    // and go with it (a few passes at most: a tree that keeps growing from
    // its own destroy hooks is cut off).
    constexpr int MAX_PASSES = 8;
    std::vector<SceneObject*> doomed;
    std::vector<SceneObject*> tree;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        tree.clear();
        CollectSubtree(object, tree);
        bool fresh = false;
        for (SceneObject* o : tree)
            if (!o->m_tearingDown) {
                o->m_tearingDown = true;
                o->MarkBeingDestroyed();
                doomed.push_back(o);
                fresh = true;
            }
        // Covers every object doomed so far, not just the new ones, since a hook may have added a
        // component to an object from an earlier pass.
        for (SceneObject* o : doomed)
            for (auto& c : o->m_components)
                if (!c->m_doomed) {
                    c->m_doomed = true;
                    fresh = true;
                }
        // If the hooks add nothing, pass 0 does the work and pass 1 ends the loop here.
        if (!fresh) break;
        // Walked by index with the size read each time, because OnDisabled may add a component and
        // move the vector's storage.
        for (SceneObject* o : doomed)
            for (size_t i = 0; i < o->m_components.size(); ++i) DeactivateComponent(*o->m_components[i]);
        // A loop of its own, so the components known to this pass are all disabled before any of
        // them is destroyed.
        for (SceneObject* o : doomed)
            for (size_t i = 0; i < o->m_components.size(); ++i) {
                Component& c = *o->m_components[i];
                m_routines.StopAll(&c);
                if (c.m_created && !c.m_destroyed) {
                    c.m_destroyed = true;
                    c.OnDestroyed();
                }
            }
    }
    // Picks up what the hooks of the last allowed pass added; it is marked and released without
    // further hooks. After an early break this finds nothing new.
    tree.clear();
    CollectSubtree(object, tree);
    for (SceneObject* o : tree) {
        if (!o->m_tearingDown) {
            o->m_tearingDown = true;
            doomed.push_back(o);
        }
        for (auto& c : o->m_components) c->m_doomed = true;
    }
    object.m_transform.Detach();
    object.m_scene = nullptr;
    ForgetDoomed();
    for (SceneObject* o : doomed) {
        // Read inside the loop, because an earlier removal may have moved this object. With five
        // objects and index 1, the object in slot 4 moves to slot 1 and takes that index, and the
        // doomed one is popped from the back.
        const size_t index = o->m_poolIndex;
        std::swap(m_objects[index], m_objects.back());
        m_objects[index]->m_poolIndex = index;
        m_objects.pop_back();
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.m_doomed) return;
    Scope bound(*this);
    c.MarkBeingDestroyed();
    c.m_doomed = true;
    if (c.m_live) {
        c.m_live = false;
        m_routines.StopAll(&c);
        c.OnDisabled();
    }
    m_routines.StopAll(&c);
    if (c.m_created && !c.m_destroyed) {
        c.m_destroyed = true;
        c.OnDestroyed();
    }
    // Has to precede the erase below, which frees the component; c must not be used after that.
    ForgetDoomed();
    auto& comps = c.GetObject().m_components;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) {
        comps.erase(it);
        NoteHierarchyChange();
    }
}

void Engine::ProcessDestroyQueue() {
    const double now = m_time.SinceStart();
    for (size_t i = 0; i < m_destroyQueue.size();) {
        // Copied because the hooks may queue more destroys and move the vector's storage.
        PendingDestroy entry = m_destroyQueue[i];
        if (entry.life.expired()) {
            m_destroyQueue.erase(m_destroyQueue.begin() + static_cast<long>(i));
            continue;
        }
        // The small slack keeps rounding from holding an entry that is due now for another frame.
        if (entry.dueTime > now + 1e-9) {
            ++i;
            continue;
        }
        // Removed before any hook runs, so i already points at the next entry. A Destroy without
        // delay made by those hooks is due at the same time and is handled in this same call.
        m_destroyQueue.erase(m_destroyQueue.begin() + static_cast<long>(i));
        if (entry.object) DestroyNow(*entry.object);
        else DestroyComponentNow(*entry.component);
        // Hooks may have queued more; the loop looks at them too.
    }
}

void Engine::KeepAcrossSceneLoads(SceneObject& object) {
    Transform& t = object.GetTransform();
    if (t.Parent()) {
        Log::Warning("only root objects can be kept across scene loads: \"" + object.Name() + "\"");
        return;
    }
    if (object.m_scene == m_persistentScene) return;
    // Detach runs while m_scene still names the old scene, and AttachTo once it names the new one.
    // Keep this order.
    t.Detach();
    object.m_scene = m_persistentScene;
    t.AttachTo(nullptr);
}

SceneObject* Engine::FindObject(std::string_view name) const {
    struct Finder {
        static SceneObject* Walk(Transform& t, std::string_view name) {
            SceneObject& o = t.GetObject();
            // An inactive object hides its whole subtree from the search.
            if (!o.ActiveInHierarchy()) return nullptr;
            if (o.Name() == name) return &o;
            // Depth first: a match deep under the first child wins over the second child itself.
            for (Transform* c : t.Children())
                if (SceneObject* hit = Walk(*c, name)) return hit;
            return nullptr;
        }
    };
    for (const auto& scene : m_scenes) {
        if (!scene->IsLoaded()) continue;
        for (Transform* root : scene->m_roots)
            if (SceneObject* hit = Finder::Walk(*root, name)) return hit;
    }
    return nullptr;
}

// ---- scenes -----------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>(std::move(name), m_nextSceneHandle++));
    return *m_scenes.back();
}

void Engine::UnloadScene(Scene& scene) {
    if (&scene == m_persistentScene) return;
    std::vector<SceneObject*> roots = scene.RootObjects();
    // Tested again because hooks of an earlier root may have put this one under a parent or moved
    // it to the persistent scene.
    for (SceneObject* o : roots)
        if (!o->m_transform.Parent() && o->m_scene == &scene) DestroyNow(*o);
    scene.m_loaded = false;
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    // Holds the scene until the function returns, since the reference passed in is still used
    // below.
    std::unique_ptr<Scene> dropped;
    if (it != m_scenes.end()) {
        dropped = std::move(*it);
        m_scenes.erase(it);
    }
    // ActiveScene dereferences the pointer, so a replacement must be found: the earliest other
    // loaded scene, leaving out the persistent one, or else a new empty one.
    if (m_activeScene == &scene) {
        m_activeScene = nullptr;
        for (auto& s : m_scenes)
            if (s.get() != m_persistentScene && s->IsLoaded()) {
                m_activeScene = s.get();
                break;
            }
        if (!m_activeScene) m_activeScene = &CreateScene("Untitled");
    }
}

Scene* Engine::FindScene(std::string_view name) const {
    for (const auto& s : m_scenes)
        if (s->Name() == name && s->IsLoaded()) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : m_scenes) out.push_back(s.get());
    return out;
}

// ---- frame ------------------------------------------------------------------------

void Engine::MergePending() {
    if (m_iterating > 0) return;  // never reshuffle a list that is being walked
    for (HookList& list : m_hookLists)
        if (list.dirty) {
            list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
            list.dirty = false;
        }
    if (m_pending.empty()) return;
    // New components come in creation order; most use the default slot and
    // simply go to the end of the lists of their hooks.
    const auto byOrder = [](Component* a, Component* b) { return a->m_order < b->m_order; };
    // Stable, so components with equal order keep their creation order.
    std::stable_sort(m_pending.begin(), m_pending.end(), byOrder);
    for (int hook = 0; hook < Hook::COUNT; ++hook) {
        std::vector<Component*>& items = m_hookLists[hook].items;
        const size_t before = items.size();
        for (Component* c : m_pending)
            if (c->m_hooks & (1u << hook)) items.push_back(c);
        if (items.size() == before) continue;
        // Old and new entries are each sorted already, so comparing the two at the seam is enough.
        // Orders 0, 0, 100 followed by a new 0 need the sort and become 0, 0, 0, 100; a new 100
        // could stay at the end.
        if (before > 0 && items[before - 1]->m_order > items[before]->m_order)
            std::stable_sort(items.begin(), items.end(), byOrder);
    }
    m_pending.clear();
}

template <class F>
void Engine::ForEachLive(int hookIndex, bool startedOnly, F&& f) {
    MergePending();
    ++m_iterating;
    std::vector<Component*>& items = m_hookLists[hookIndex].items;
    // Nested walks cannot merge while m_iterating is above zero, so the items keep their positions
    // throughout.
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = items[i];
        // Tested just before each call, because the hook of an earlier component may have disabled
        // or destroyed this one.
        if (c && c->m_live && (c->m_started || !startedOnly)) f(*c);
    }
    --m_iterating;
}

std::vector<Subsystem*> Engine::SubsystemsInFrameOrder() {
    if (m_subsystemOrderDirty) {
        m_subsystemOrder.clear();
        for (auto& s : m_subsystems) m_subsystemOrder.push_back(s.get());
        std::stable_sort(m_subsystemOrder.begin(), m_subsystemOrder.end(), [](Subsystem* a, Subsystem* b) {
            return static_cast<int>(a->Slot()) < static_cast<int>(b->Slot());
        });
        m_subsystemOrderDirty = false;
    }
    return m_subsystemOrder;
}

template <class F>
void Engine::ForEachSubsystem(F&& f) {
    if (m_subsystemOrderDirty) SubsystemsInFrameOrder();
    // By index over the order as it stands: a subsystem created by a phase
    // marks the order stale and joins from the next phase on.
    const size_t count = m_subsystemOrder.size();
    for (size_t i = 0; i < count; ++i) f(*m_subsystemOrder[i]);
}

void Engine::Step() {
    // The whole frame, frame-end subsystems included, is one step: a Step
    // asked from any hook inside it is refused.
    if (m_inFrame) {
        Log::Error("Engine::Step called from inside a frame; ignored");
        return;
    }
    m_inFrame = true;
    Scope bound(*this);
    m_time.BeginFrame(m_clock->NextDelta());

    ForEachSubsystem([this](Subsystem& s) { s.OnInput(*this); });

    // Fixed steps from the accumulator; a frame never runs more than the
    // maximum delta's worth of them.
    // A microsecond of slack keeps float steps that equal the frame time from
    // slipping a step now and then.
    while (m_time.m_fixedAccumulator + 1e-6 >= m_time.m_fixedDelta) {
        m_time.m_fixedAccumulator -= m_time.m_fixedDelta;
        m_time.m_fixedTime += m_time.m_fixedDelta;
        ++m_time.m_fixedStepCount;
        m_time.m_inFixedStep = true;
        ForEachLive(HOOK_PHYSICS_STEP, true, [](Component& c) { c.OnPhysicsStep(); });
        ForEachSubsystem([this](Subsystem& s) { s.OnPhysics(*this, m_time.m_fixedDelta); });
        m_routines.ResumeAfterFixedStep();
        m_time.m_inFixedStep = false;
    }

    // First-frame hooks of components that went live since the last frame.
    if (!m_firstFrame.empty()) {
        // Components that go live during this phase start next frame.
        m_firstFrameBatch.swap(m_firstFrame);
        // The batch is a member so that ForgetDoomed can null the entries of components destroyed
        // by an earlier OnFirstFrame in this loop.
        for (size_t i = 0; i < m_firstFrameBatch.size(); ++i) {
            Component* c = m_firstFrameBatch[i];
            if (!c) continue;
            // Cleared before the live test, so a component found disabled here can be queued again
            // by its next activation.
            c->m_inFirstFrameList = false;
            if (c->m_started || !c->m_live) continue;  // a disabled one starts when next enabled
            // From here on ForEachLive visits it, so its first OnUpdate can follow in this same
            // frame.
            c->m_started = true;
            c->OnFirstFrame();
        }
        m_firstFrameBatch.clear();
    }

    ForEachLive(HOOK_UPDATE, true, [](Component& c) { c.OnUpdate(); });
    m_routines.ResumeAfterUpdate();
    ForEachSubsystem([this](Subsystem& s) { s.OnAnimate(*this, m_time.Delta()); });
    ForEachLive(HOOK_LATE_UPDATE, true, [](Component& c) { c.OnLateUpdate(); });
    ForEachSubsystem([this](Subsystem& s) { s.OnRender(*this); });
    m_routines.ResumeEndOfFrame();

    // Comes after the end-of-frame routines, which can still use objects marked for destruction,
    // and before OnFrameEnd, which runs once the due ones are gone.
    ProcessDestroyQueue();
    ForEachSubsystem([this](Subsystem& s) { s.OnFrameEnd(*this); });
    MergePending();
    m_inFrame = false;
}

// ---- application events -----------------------------------------------------------

void Engine::SendApplicationPause(bool paused) {
    Scope bound(*this);
    // Set before the hooks, so IsPaused already gives the new value inside them.
    m_paused = paused;
    ForEachLive(HOOK_APPLICATION_PAUSE, false, [paused](Component& c) { c.OnApplicationPause(paused); });
    applicationPause.Send(paused);
}

void Engine::SendApplicationQuit() {
    Scope bound(*this);
    ForEachLive(HOOK_APPLICATION_QUIT, false, [](Component& c) { c.OnApplicationQuit(); });
    // Hooks and listeners both run before the save, so preferences they change are still included.
    applicationQuit.Send();
    // The platform writes its preferences when the app quits.
    if (m_preferences) m_preferences->Save();
}

void Engine::SendLowMemory() {
    Scope bound(*this);
    ForEachLive(HOOK_LOW_MEMORY, false, [](Component& c) { c.OnLowMemory(); });
    lowMemory.Send();
}

}  // namespace engine
