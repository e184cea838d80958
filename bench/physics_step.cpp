// One physics step of a stage-sized world: a walking player (dynamic
// capsule), 200 static box colliders and 50 static trigger volumes laid
// out on a grid the player crosses, so trigger pairs start and end while
// it is measured.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

struct Counter : engine::Component {
    long enters = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
};

struct Stage {
    engine::Engine engine;
    engine::Rigidbody* player = nullptr;
    Counter* counter = nullptr;

    Stage() {
        // Crates in rows along the stage, with lanes between them.
        for (int i = 0; i < 200; ++i) {
            auto& o = engine.CreateObject("crate");
            o.GetTransform().SetPosition({static_cast<float>(i % 20) * 4.0f - 40.0f, 0.5f,
                                          static_cast<float>(i / 20) * 4.0f - 20.0f + 2.0f});
            o.AddComponent<engine::BoxCollider>().SetSize({1.5f, 1.0f, 1.5f});
        }
        // Interaction areas in the lanes.
        for (int i = 0; i < 50; ++i) {
            auto& o = engine.CreateObject("area");
            o.GetTransform().SetPosition({static_cast<float>(i % 10) * 8.0f - 38.0f, 0.5f,
                                          static_cast<float>(i / 10) * 8.0f - 20.0f});
            auto& box = o.AddComponent<engine::BoxCollider>();
            box.SetSize({2.0f, 1.0f, 2.0f});
            box.SetTrigger(true);
        }
        auto& p = engine.CreateObject("player");
        p.GetTransform().SetPosition({-40.0f, 1.0f, -20.0f});
        p.AddComponent<engine::CapsuleCollider>();
        player = &p.AddComponent<engine::Rigidbody>();
        player->SetUseGravity(false);
        player->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION |
                               engine::RigidbodyConstraints::FREEZE_POSITION_Y);
        counter = &p.AddComponent<Counter>();
        engine.Step(2);
    }
};

void BM_PhysicsStepStage(benchmark::State& state) {
    Stage stage;
    auto& world = stage.engine.GetSubsystem<engine::PhysicsWorld>();
    const float dt = stage.engine.GetTime().FixedDelta();
    long steps = 0;
    for (auto _ : state) {
        // Walk a slow zig-zag across the lanes.
        const float t = static_cast<float>(steps) * dt;
        stage.player->SetVelocity({6.0f * std::cos(t * 0.3f), 0.0f, 6.0f * std::sin(t * 0.7f)});
        world.OnPhysics(stage.engine, dt);
        ++steps;
    }
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["enters_per_1k_steps"] = steps ? 1000.0 * static_cast<double>(stage.counter->enters) / static_cast<double>(steps) : 0;
}
BENCHMARK(BM_PhysicsStepStage);

}  // namespace

BENCHMARK_MAIN();
