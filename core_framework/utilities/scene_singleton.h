#pragma once
// SceneSingleton<T>: base of scene components of which one instance serves
// the whole run (the routine runner, the managers found in the start-up
// scene).
//
//   class AudioManager : public BRCore::SceneSingleton<AudioManager> {
//       void Init() override { ... }  // runs once
//   };
//   AudioManager::Instance()->Play(...);
//
// Instance() answers the recorded instance; else the first T in the loaded
// scenes; else a new object named after T's full name carrying a T
// (IsTemporaryInstance). The instance is kept across scene loads and Init
// runs once for it. A second T that comes alive while an instance is
// recorded destroys itself and does nothing else. Once the application is
// quitting, Instance() creates nothing any more (answers nullptr when none
// was made).
//
// The records live per engine (an engine::Subsystem), so every Engine of a
// test process starts clean. Instance() and the other static calls name no
// engine: they read the bound one (engine::Engine::Current(), the engine
// whose frame or hook is running), so two engines never share an instance. When the recorded instance is destroyed the
// type may be instantiated (and initialised) again. A derived class that
// overrides OnCreated or OnDestroyed calls the base's first (and leaves
// OnCreated when IsDuplicate()).

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/subsystem.h"

namespace BRCore {

// The shared quitting record of every singleton type.
struct ApplicationQuitting {
    bool quitting = false;
};

namespace detail {

// The full, namespace-qualified name of T ("BRCore::RoutineRunner").
template <class T>
std::string TypeFullName() {
    std::string_view f = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    size_t start = f.find(marker);
    if (start == std::string_view::npos) return "SceneSingleton";
    start += marker.size();
    size_t end = f.find_first_of(";]", start);
    return std::string(f.substr(start, end - start));
}

// Per-engine records of every singleton type.
class SceneSingletonRegistry : public engine::Subsystem {
public:
    struct TypeRecord {
        engine::Ref<engine::Component> instance;
        bool initialised = false;
        bool temporary = false;
        bool creating = false;
    };

    explicit SceneSingletonRegistry(engine::Engine& engine);
    ~SceneSingletonRegistry() override;

    TypeRecord& Record(std::type_index type) { return m_records[type]; }
    ApplicationQuitting& Quitting() { return *m_quitting; }

    static SceneSingletonRegistry* Of(engine::Engine* engine) {
        return engine ? &engine->GetSubsystem<SceneSingletonRegistry>() : nullptr;
    }

private:
    engine::Engine& m_engine;
    engine::EventToken m_quitToken;
    std::shared_ptr<ApplicationQuitting> m_quitting = std::make_shared<ApplicationQuitting>();
    std::unordered_map<std::type_index, TypeRecord> m_records;
};

}  // namespace detail

template <class T>
class SceneSingleton : public BaseBehaviour {
public:
    static T* Instance() {
        engine::Engine* bound = engine::Engine::Current();
        auto* registry = detail::SceneSingletonRegistry::Of(bound);
        if (!registry) return nullptr;
        auto& record = registry->Record(typeid(T));
        if (T* existing = Recorded(record)) return existing;
        if (registry->Quitting().quitting) return nullptr;

        engine::Engine& engine = *bound;
        T* found = engine.FindFirst<T>();
        if (found) {
            record.instance = engine::Ref<engine::Component>(found);
        } else {
            record.temporary = true;
            record.creating = true;
            engine::SceneObject& object = engine.CreateObject(detail::TypeFullName<T>());
            T& created = object.AddComponent<T>();
            record.creating = false;
            // OnCreated has recorded and initialised it already; a component
            // that overrode OnCreated without calling ours has not.
            if (!Recorded(record)) record.instance = engine::Ref<engine::Component>(&created);
        }
        T* instance = Recorded(record);
        if (instance && !record.initialised) InitialiseInstance(*instance, record);
        return instance;
    }

    static bool Exist() {
        auto* registry = detail::SceneSingletonRegistry::Of(engine::Engine::Current());
        return registry && Recorded(registry->Record(typeid(T))) != nullptr;
    }

    // True when the instance had to be created by Instance().
    static bool IsTemporaryInstance() {
        auto* registry = detail::SceneSingletonRegistry::Of(engine::Engine::Current());
        return registry && registry->Record(typeid(T)).temporary;
    }

    static bool IsQuitting() {
        auto* registry = detail::SceneSingletonRegistry::Of(engine::Engine::Current());
        return registry && registry->Quitting().quitting;
    }

    // Offered for types that want to say so; nothing consults it.
    virtual bool PerisistBetweenScenes() const { return false; }
    // The type's one-time initialisation.
    virtual void Init() = 0;

    void OnCreated() override {
        auto& record = GetEngine().template GetSubsystem<detail::SceneSingletonRegistry>().Record(typeid(T));
        T* self = static_cast<T*>(this);
        T* current = Recorded(record);
        if (!current) {
            record.instance = engine::Ref<engine::Component>(self);
            if (!record.creating) record.temporary = false;
        } else if (current != self) {
            // Switched off before its first enable, so none of its hooks
            // but the destroy hook runs before it is gone.
            m_duplicate = true;
            SetEnabled(false);
            GetEngine().Destroy(*this);
            return;
        }
        if (!record.initialised) InitialiseInstance(*self, record);
    }

    void OnDestroyed() override {
        if (!m_duplicate) {
            if (auto* registry = GetEngine().template FindSubsystem<detail::SceneSingletonRegistry>()) {
                auto& record = registry->Record(typeid(T));
                if (record.instance.Get() == this) record = {};
            }
        }
        BaseBehaviour::OnDestroyed();
    }

protected:
    SceneSingleton() = default;
    // True for a second instance that is destroying itself; a derived
    // OnCreated returns at once when it is.
    bool IsDuplicate() const { return m_duplicate; }

private:
    static T* Recorded(detail::SceneSingletonRegistry::TypeRecord& record) {
        engine::Component* c = record.instance.Get();
        if (!c) return nullptr;
        // A component that is being destroyed no longer serves.
        if (c->IsBeingDestroyed()) return nullptr;
        return static_cast<T*>(c);
    }

    static void InitialiseInstance(T& instance, detail::SceneSingletonRegistry::TypeRecord& record) {
        instance.GetEngine().KeepAcrossSceneLoads(instance.GetObject());
        record.initialised = true;
        instance.Init();
    }

    bool m_duplicate = false;
};

}  // namespace BRCore
