#pragma once
// Component is the base of every behaviour attached to a SceneObject.
//
// A component overrides only the hooks it needs. The engine calls them:
//   OnCreated      once, when the component first lives on an active object
//   OnEnabled      each time it becomes active and enabled
//   OnFirstFrame   once, before its first OnUpdate (in the frame after it
//                  became active and enabled, or the same frame if that
//                  happened before the first-frame phase)
//   OnUpdate / OnPhysicsStep / OnLateUpdate   every frame / fixed step
//   OnDisabled     each time it stops being active and enabled; always
//                  before OnDestroyed
//   OnDestroyed    once, when it is really destroyed, if OnCreated ran
// Creation and first frame are deferred while the object is inactive.
// Routines started on a component end silently when it is disabled or
// destroyed.
//
// Only what overrides a hook is visited for it: the engine keeps one list
// per frame hook (physics step, update, late update) and per application
// event (pause, quit, low memory), and a component goes only on the lists
// of the hooks its type overrides, so a component that only holds data
// costs nothing per frame. The type is read where it is known: AddComponent<T>,
// the registry's factories and Component::Create<T>. A component made some
// other way and added as a plain unique_ptr<Component> is put on every list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class Fields;
class Collider;

// Update slots order components between each other inside one phase; lower
// runs first, equal slots run in creation order.
namespace UpdateSlot {
constexpr int EARLIEST = -1000;  // input sampling
constexpr int EARLY = -100;
constexpr int DEFAULT = 0;
constexpr int LATE = 100;
}  // namespace UpdateSlot

// The hooks that have a list of their own in the engine.
namespace Hook {
constexpr uint32_t PHYSICS_STEP = 1u << 0;
constexpr uint32_t UPDATE = 1u << 1;
constexpr uint32_t LATE_UPDATE = 1u << 2;
constexpr uint32_t APPLICATION_PAUSE = 1u << 3;
constexpr uint32_t APPLICATION_QUIT = 1u << 4;
constexpr uint32_t LOW_MEMORY = 1u << 5;
constexpr uint32_t ALL = (1u << 6) - 1;
constexpr int COUNT = 6;
}  // namespace Hook

template <class T> constexpr uint32_t HooksOf();

class Component : public Object {
public:
    // Makes a T that knows which hooks its type overrides (AddComponent<T>
    // and the registry's factories make theirs this way).
    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*c).m_hooks = HooksOf<T>();
        return c;
    }
    // The Hook bits of the lists this component goes on.
    uint32_t Hooks() const { return m_hooks; }

    ~Component() override;

    SceneObject& GetObject() const { return *m_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // True while the component is enabled on an object active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_live; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Routines: the first step runs at once. Starting on a component that is
    // not active and enabled does nothing and answers an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Lists the fields that content files set and templates copy.
    virtual void Reflect(Fields& fields) {}

    // The registered type name ("" for types that are not in the registry).
    const std::string& TypeName() const { return m_typeName; }

    // Lower slots update first; see UpdateSlot.
    virtual int UpdateOrder() const { return UpdateSlot::DEFAULT; }

    // Hooks. Public so that systems and tests can reason about them, but only
    // the engine calls them.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // A clip event of an Animator on this object: its function name and text argument.
    virtual void OnAnimationEvent(std::string_view name, std::string_view argument) {}
    // Sent by UI/canvas code when the hierarchy of canvases below changes.
    virtual void OnCanvasHierarchyChanged() {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* m_object = nullptr;
    std::string m_typeName;
    uint64_t m_sequence = 0;   // creation order
    bool m_enabled = true;
    bool m_created = false;    // OnCreated ran
    bool m_live = false;       // OnEnabled ran without a matching OnDisabled
    bool m_started = false;    // OnFirstFrame ran
    bool m_destroyed = false;  // OnDestroyed ran
    bool m_inFirstFrameList = false;
    bool m_doomed = false;     // being torn down; skipped by every engine list
    int m_order = 0;           // UpdateOrder(), read once when added
    uint32_t m_hooks = Hook::ALL;
};

// A hook is overridden when &T::Hook no longer names Component's own. A
// hook redeclared out of reach (protected or private in T) cannot be named
// here at all, and only a redeclaration can be out of reach: it counts as
// overridden.
#define WELLDRIVER_OVERRIDES(T, hook, ...)                                          \
    [] {                                                                            \
        if constexpr (requires { &T::hook; })                                       \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)(__VA_ARGS__)>; \
        else                                                                        \
            return true;                                                            \
    }()

template <class T> constexpr uint32_t HooksOf() {
    static_assert(std::is_base_of_v<Component, T>, "HooksOf needs a Component type");
    uint32_t hooks = 0;
    if (WELLDRIVER_OVERRIDES(T, OnPhysicsStep)) hooks |= Hook::PHYSICS_STEP;
    if (WELLDRIVER_OVERRIDES(T, OnUpdate)) hooks |= Hook::UPDATE;
    if (WELLDRIVER_OVERRIDES(T, OnLateUpdate)) hooks |= Hook::LATE_UPDATE;
    if (WELLDRIVER_OVERRIDES(T, OnApplicationPause, bool)) hooks |= Hook::APPLICATION_PAUSE;
    if (WELLDRIVER_OVERRIDES(T, OnApplicationQuit)) hooks |= Hook::APPLICATION_QUIT;
    if (WELLDRIVER_OVERRIDES(T, OnLowMemory)) hooks |= Hook::LOW_MEMORY;
    return hooks;
}
#undef WELLDRIVER_OVERRIDES

}  // namespace engine

// SceneObject completes the templates above.
#include "engine/core/scene_object.h"
