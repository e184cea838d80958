// One rope solver step for the hoses of a busy stage: 8 ropes of 64
// particles, both ends held, the middle lying on the ground. Measured per
// step for all eight, with collisions against the ground on and off, as
// eight solvers of one rope each (how the game lays out its hoses) and as
// one solver holding all eight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"
#include "engine/rope/rope_solver.h"

namespace {

using namespace engine;

struct Ground : RopeCollisionQuery {
    bool FindContact(const Vector3& from, const Vector3& to, float radius, Vector3& point,
                     Vector3& normal) const override {
        if (std::min(from.y, to.y) > radius * 2) return false;
        point = {to.x, 0, to.z};
        normal = Vector3::Up();
        return true;
    }
};

constexpr int ROPES = 8;
constexpr int PARTICLES = 64;

struct Field {
    Engine engine;
    Ground ground;
    std::vector<RopeSolver*> solvers;

    Field(bool shared, bool collisions) {
        RopeSolver* common = nullptr;
        for (int r = 0; r < ROPES; ++r) {
            RopeSolver* solver = common;
            SceneObject* holder = nullptr;
            if (!solver) {
                holder = &engine.CreateObject("Solver" + std::to_string(r));
                solver = &holder->AddComponent<RopeSolver>();
                solver->SetGravity({0, -100, 0});
                solver->SetCollisionsEnabled(collisions);
                solver->SetCollisionQuery(&ground);
                solver->SetEnabled(false);  // stepped by hand below
                solvers.push_back(solver);
                if (shared) common = solver;
            }
            SceneObject& o = engine.CreateObject("Rope" + std::to_string(r), &solver->GetTransform());
            o.GetTransform().SetPosition({0, 0.5f, static_cast<float>(r) * 2});
            o.GetTransform().SetLocalEulerAngles({0, 90, 0});
            o.SetActive(false);
            Rope& rope = o.AddComponent<Rope>();
            rope.SetParticleCount(PARTICLES);
            rope.SetRestLength(12);
            o.SetActive(true);
            SceneObject& pump = engine.CreateObject("Pump" + std::to_string(r));
            pump.GetTransform().SetPosition({0, 1, static_cast<float>(r) * 2});
            SceneObject& handle = engine.CreateObject("Handle" + std::to_string(r));
            handle.GetTransform().SetPosition({9, 1, static_cast<float>(r) * 2});
            for (int group = 0; group < 2; ++group) {
                auto& a = o.AddComponent<RopeAttachment>();
                a.SetRope(&rope);
                a.SetGroup(group);
                a.SetTarget(group == 0 ? &pump.GetTransform() : &handle.GetTransform());
            }
        }
        for (int i = 0; i < 120; ++i) StepAll();  // let them settle first
    }
    void StepAll() {
        for (RopeSolver* s : solvers) s->Step(1.0f / 60);
    }
};

void BM_RopeStep(benchmark::State& state) {
    Field field(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        field.StepAll();
        benchmark::DoNotOptimize(field.solvers.front()->Positions().data());
    }
    state.SetLabel(std::string(state.range(0) ? "one solver" : "eight solvers") +
                   (state.range(1) ? ", collisions on" : ", collisions off"));
}
BENCHMARK(BM_RopeStep)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0});

}  // namespace

BENCHMARK_MAIN();
