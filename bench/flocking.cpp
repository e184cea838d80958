// One frame of a flock: 1,000 followers round a leader, each computing its
// steering (leader velocity, pull, repulsion from the others within reach)
// and moving by it. The flock is spread over a field so that each follower
// has a realistic handful of neighbours inside ten repulsive ranges.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/random.h"
#include "gameplay_toolkit/flocking/flock_agent.h"
#include "gameplay_toolkit/flocking/flock_lead.h"

namespace {

class Walker : public engine::Component, public BRGameplay::IFlockableAgent {
public:
    engine::Vector3 velocity{};
    void SetVelocity(const engine::Vector3& v) override { velocity = v; }
    engine::Vector3 GetCurrentVelocity() override { return velocity; }
    void OnLateUpdate() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * GetEngine().GetTime().Delta());
    }
};

void BM_FlockFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Random::Shared().Seed(3);
    auto& lead = engine.CreateObject("Leader").AddComponent<BRGameplay::FlockLead>();
    engine::Random& random = engine::Random::Shared();
    for (int i = 0; i < count; ++i) {
        auto& object = engine.CreateObject("Agent");
        object.GetTransform().SetPosition({random.Range(-60.0f, 60.0f), 0, random.Range(-60.0f, 60.0f)});
        auto& agent = object.AddComponent<BRGameplay::FlockAgent>();
        auto& walker = object.AddComponent<Walker>();
        agent.RegisterFlockableAgent(&walker);
        agent.SetFlockLead(&lead);
    }
    engine.Step(2);
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FlockFrame)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
