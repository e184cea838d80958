// One Engine::Step with 10,000 live components: time per frame, and heap
// allocations per steady frame (the goal is none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"

namespace {
// Atomic because the replaced operator new serves all threads. Relaxed order is enough, since the
// number is only read as a count and no other data is published through it.
std::atomic<long> g_allocations{0};
}

// Replaces the global operator for the whole executable. The library's default new[] and nothrow
// forms call this one, so they are counted too. A request for 0 bytes becomes 1, because malloc(0)
// may return null and would then be taken for a failure.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both delete forms must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Turns 90 degrees per second and wraps in the late update, for example from 361.5 to 1.5. One
// subtraction is enough as long as a frame lasts less than 4 seconds, the time of a full turn.
struct Spinner : engine::Component {
    float angle = 0;
    void OnUpdate() override { angle += engine::Time::Delta() * 90.0f; }
    void OnLateUpdate() override { angle = angle > 360.0f ? angle - 360.0f : angle; }
};

struct Pulse : engine::Component {
    int ticks = 0;
    void OnPhysicsStep() override { ++ticks; }
};

// Never finishes by itself. The counter is held by pointer and must stay valid for as long as the
// engine resumes the routine.
engine::Routine Blink(int* counter) {
    for (;;) {
        co_await engine::Seconds{0.25f};
        ++*counter;
    }
}

void BM_FrameStep10k(benchmark::State& state) {
    engine::Engine engine;
    int blinks = 0;
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject& group = engine.CreateObject("group");
        for (int j = 0; j < 100; ++j) {
            engine::SceneObject& o = engine.CreateObject("item", &group.GetTransform());
            if (j % 2) o.AddComponent<Spinner>();
            else o.AddComponent<Pulse>();
        }
        group.AddComponent<Spinner>().StartRoutine(Blink(&blinks));
    }
    engine.Step(10);  // first frames and warm-up growth

    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Read directly around Step, so allocations made by the benchmark loop itself stay out of
        // the figure.
        const long before = g_allocations.load(std::memory_order_relaxed);
        engine.Step();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    // 100 groups of 100 items give 5,000 Spinners and 5,000 Pulses, and each group carries one
    // more Spinner: 10,100. Change this number together with the loops.
    state.counters["components"] = 10100;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    benchmark::DoNotOptimize(blinks);
}
BENCHMARK(BM_FrameStep10k)->Unit(benchmark::kMicrosecond);

// Most components of a real scene only hold data or answer events: here 5 %
// have an update hook and the rest override none of the per-frame hooks.
struct Holder : engine::Component {
    int value = 0;
    void OnEnabled() override { ++value; }
};

void BM_FrameStep10kSparseUpdate(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject& group = engine.CreateObject("group");
        for (int j = 0; j < 100; ++j) {
            engine::SceneObject& o = engine.CreateObject("item", &group.GetTransform());
            // True for j = 0, 20, 40, 60 and 80, so 5 of each 100 items: 500 Spinners and 9,500
            // Holders. The groups carry no component here, hence the total of 10,000.
            if (j % 20 == 0) o.AddComponent<Spinner>();
            else o.AddComponent<Holder>();
        }
    }
    engine.Step(10);

    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        engine.Step();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["components"] = 10000;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameStep10kSparseUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
