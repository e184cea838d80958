// 32,768 tweens running at once, one frame each: value tweens (LerpFloat)
// and transform tweens (MoveTo), each beside the same eased lerps written
// as a plain loop. Also the heap allocations per steady frame (idle and with
// the tweens running; the goal is none) and per tween started once warm.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/tweens/br_ease.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace {

using BRGameplay::BREase;
using BRGameplay::RoutineUtils;
using engine::Vector3;

constexpr int TWEENS = 32768;
constexpr float DURATION = 1.0e6f;  // long enough that none ends while measured
constexpr double FRAME = 1.0 / 60.0;

struct Runner : engine::Component {};

struct Scene {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(FRAME)};
    Runner& runner = engine.CreateObject("runner").AddComponent<Runner>();
};

// Steps the engine once per iteration and reports allocations per frame.
void MeasureFrames(benchmark::State& state, engine::Engine& engine) {
    engine.Step(5);  // warm-up growth
    const long before = bench::Allocations();
    for (auto _ : state) engine.Step();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_IdleFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < TWEENS; ++i) scene.engine.CreateObject("mover");
    MeasureFrames(state, scene.engine);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

void BM_LerpFloatTweens(benchmark::State& state) {
    Scene scene;
    std::vector<float> values(TWEENS);
    for (int i = 0; i < TWEENS; ++i) {
        float* slot = &values[static_cast<size_t>(i)];
        scene.runner.StartRoutine(RoutineUtils::LerpFloat(0.0f, static_cast<float>(i), DURATION,
                                                          [slot](float v) { *slot = v; }, {}, BREase::OUT_QUAD));
    }
    MeasureFrames(state, scene.engine);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_LerpFloatTweens)->Unit(benchmark::kMillisecond);

// What each LerpFloat step does, for 32,768 values, without a scheduler.
void BM_LerpFloatPlainLoop(benchmark::State& state) {
    struct Tween {
        float start, end, elapsed;
    };
    std::vector<Tween> tweens(TWEENS);
    std::vector<float> values(TWEENS);
    for (int i = 0; i < TWEENS; ++i) tweens[static_cast<size_t>(i)] = {0.0f, static_cast<float>(i), 0.0f};
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            Tween& t = tweens[i];
            t.elapsed += static_cast<float>(FRAME);
            float p = t.elapsed / DURATION;
            p = p < 0 ? 0 : (p > 1 ? 1 : p);
            values[i] = t.start + (t.end - t.start) * BREase::EaseOutQuad(p);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LerpFloatPlainLoop)->Unit(benchmark::kMillisecond);

void BM_MoveToTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < TWEENS; ++i) {
        engine::Transform& t = scene.engine.CreateObject("mover").GetTransform();
        scene.runner.StartRoutine(RoutineUtils::MoveTo(t, Vector3{0, 0, 0}, Vector3{static_cast<float>(i), 1, 2},
                                                       DURATION, BREase::OUT_QUAD));
    }
    MeasureFrames(state, scene.engine);
}
BENCHMARK(BM_MoveToTweens)->Unit(benchmark::kMillisecond);

void BM_MoveToPlainLoop(benchmark::State& state) {
    Scene scene;
    struct Tween {
        engine::Transform* transform;
        Vector3 origin, target;
        float elapsed;
    };
    std::vector<Tween> tweens;
    for (int i = 0; i < TWEENS; ++i)
        tweens.push_back({&scene.engine.CreateObject("mover").GetTransform(), Vector3{0, 0, 0},
                          Vector3{static_cast<float>(i), 1, 2}, 0.0f});
    for (auto _ : state) {
        for (Tween& t : tweens) {
            t.elapsed += static_cast<float>(FRAME);
            float p = t.elapsed / DURATION;
            p = p < 0 ? 0 : (p > 1 ? 1 : p);
            t.transform->SetPosition(Vector3::LerpUnclamped(t.origin, t.target, BREase::EaseOutQuad(p)));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoveToPlainLoop)->Unit(benchmark::kMillisecond);

// Starting tweens once the pools are warm: 1,024 short tweens started,
// run to their end and started again.
void BM_StartTweens(benchmark::State& state) {
    Scene scene;
    constexpr int BATCH = 1024;
    std::vector<float> values(BATCH);
    auto startBatch = [&] {
        for (int i = 0; i < BATCH; ++i) {
            float* slot = &values[static_cast<size_t>(i)];
            scene.runner.StartRoutine(RoutineUtils::LerpFloat(0.0f, 1.0f, 0.0f, [slot](float v) { *slot = v; }));
        }
        scene.engine.Step(2);
    };
    startBatch();
    startBatch();
    const long before = bench::Allocations();
    for (auto _ : state) startBatch();
    state.counters["allocs_per_tween"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / BATCH, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
