#pragma once
// Machines put together in code: animated parts whose clips carry the
// cycle's events, on top of the game's save store.
//
// The cycle clips: "Idle-Process" (1 s, "Processed" at its end) and
// "Process-Idle" (0.5 s, "Idle" at its end); the model's "Appear" (0.5 s).

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "game/events/hybrid_save_manager.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "tests/game/support/game_store.h"

namespace test_game {

struct Clip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<std::pair<float, std::string>> events;  // time, id (sent through "AnimationFinished")
};

inline engine::AnimatorController ControllerOf(const std::vector<Clip>& clips) {
    engine::AnimatorController controller;
    engine::AnimatorLayer layer;
    layer.name = "Base";
    for (const Clip& c : clips) {
        engine::AnimatorState state;
        state.name = c.name;
        state.clip.name = c.name;
        state.clip.length = c.length;
        state.clip.loop = c.loop;
        for (const auto& [time, id] : c.events) state.clip.events.push_back({time, "AnimationFinished", id});
        layer.states.push_back(std::move(state));
    }
    controller.layers.push_back(std::move(layer));
    return controller;
}

// An object with an Animator playing `clips` and an AnimatorHelper that
// knows their names. The first clip is the default state.
inline BRGameplay::AnimatorHelper& Animated(engine::Engine& engine, std::string name, engine::Transform* parent,
                                           const std::vector<Clip>& clips) {
    engine::SceneObject& o = engine.CreateObject(std::move(name), parent);
    o.AddComponent<engine::Animator>().SetController(ControllerOf(clips));
    auto& helper = o.AddComponent<BRGameplay::AnimatorHelper>();
    std::vector<std::string> names;
    for (const Clip& c : clips) names.push_back(c.name);
    helper.SetStates(names);
    helper.SetAnimator(o.GetComponent<engine::Animator>());
    return helper;
}

inline std::vector<Clip> CycleClips() {
    return {{"Rest", 1, true, {}},
            {"Idle-Process", 1, false, {{1.0f, "Processed"}}},
            {"Process-Idle", 0.5f, false, {{0.5f, "Idle"}}},
            {"Turn", 1, true, {}}};
}

inline std::vector<Clip> AppearClips() { return {{"Rest", 1, true, {}}, {"Appear", 0.5f, false, {}}}; }

struct MachineWorld : GameStore {
    MachineWorld() { OilField::HybridSaveManager::ClearRegistryForTesting(); }
    ~MachineWorld() { OilField::HybridSaveManager::ClearRegistryForTesting(); }
    int Saved(const std::string& key, int fallback = 0) { return OilField::HybridSaveManager::GetInt(key, fallback); }
};

}  // namespace test_game
