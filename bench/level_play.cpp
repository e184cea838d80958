// The first level's stage stepped headless with the bot playing it, as
// `scripts/play` runs it: simulated frames per second and heap allocations
// per frame (the goals: 3,000 frames a second or more on one core, and no
// allocation in a steady frame).
//
//   BM_StageWhilePlaying   frames of the stage while the station produces and
//                          the bot carries barrels; "steady" counters leave out
//                          the frames that made, destroyed or moved objects
//                          (a barrel produced, a machine built)
//   BM_WholeFirstLevel     the whole level from boot to the truck leaving, once:
//                          frames, time, and how many frames allocated at all
//   BM_LevelsTheBotPlays   boot to the end of the third level (the levels
//                          `scripts/play --levels 3` plays), once, with the
//                          same steady counters
//   BM_MakeBarrel          one oil barrel made from its template in the
//                          running stage (as a machine produces one) and
//                          destroyed: allocations per barrel
//
// WELLDRIVER_TRACE_STEADY_ALLOCS=1 prints the call stack of every allocation
// made in a steady frame to stderr (binary(+offset) lines; `addr2line -f -C
// -e <bench binary> <offset>` names them in a build with debug lines).

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/bot_player.h"
#include "game/autoplay/play_report.h"

namespace {

struct Game {
    engine::LogCapture quiet;
    engine::MemoryPreferenceStore preferences;
    std::unique_ptr<engine::Engine> engine;
    std::ostringstream lines;
    std::unique_ptr<OilField::BotPlayer> bot;
    std::unique_ptr<OilField::PlayReport> report;

    Game() {
        engine = bench::MakeGameEngine(preferences);
        engine->GetSubsystem<engine::SceneManager>().LoadScene("Boot");
        bot = std::make_unique<OilField::BotPlayer>(1);
        report = std::make_unique<OilField::PlayReport>(lines);
    }
    ~Game() {
        report.reset();
        bot.reset();
        engine.reset();
    }
    void Frame() {
        bot->Step(*engine);
        engine->Step();
        report->Observe(*engine);
    }
};

// Records the call stacks of one frame's allocations in fixed room (the
// hook must not allocate), to print those of a frame that proved steady.
struct AllocationTrace {
    static constexpr int kStacks = 64, kDepth = 24;
    void* frames[kStacks][kDepth];
    int depth[kStacks];
    size_t sizes[kStacks];
    int count = 0;
    bool inside = false;

    static AllocationTrace*& Current() {
        static thread_local AllocationTrace* current = nullptr;
        return current;
    }
    static void Hook(size_t size) {
        AllocationTrace* t = Current();
        if (!t || t->inside || t->count >= kStacks) return;
        t->inside = true;
        t->sizes[t->count] = size;
        t->depth[t->count] = backtrace(t->frames[t->count], kDepth);
        ++t->count;
        t->inside = false;
    }
    void Print(long frame) const {
        for (int i = 0; i < count; ++i) {
            std::fprintf(stderr, "steady frame %ld: allocation of %zu bytes\n", frame, sizes[i]);
            std::fflush(stderr);
            backtrace_symbols_fd(frames[i], depth[i], STDERR_FILENO);
        }
    }
};

// Frame and allocation counts of a run. Steady frames: nothing was made,
// destroyed or moved in the hierarchy (no barrel produced, no machine
// built) and no component came to life (its OnCreated: an object switched
// on for the first time since it was loaded, like a tutorial hint) in the
// frame or the one before (whose changes the bot, the report, the
// animators and the first-frame hooks take in next). The frames left out
// only for a first activation are counted apart (first_activation_*).
struct FrameCounts {
    long allocations = 0, allocatingFrames = 0, frames = 0, byBot = 0, byEngine = 0, hierarchyChanges = 0;
    long steadyFrames = 0, steadyAllocations = 0, steadyAllocatingFrames = 0;
    long firstActivationFrames = 0, firstActivationAllocations = 0;
    uint64_t previousStart = 0, previousCreated = 0;
    std::unique_ptr<AllocationTrace> trace;

    explicit FrameCounts(Game& game)
        : previousStart(game.engine->HierarchyVersion()), previousCreated(game.engine->ComponentsCreated()) {
        const char* wanted = std::getenv("WELLDRIVER_TRACE_STEADY_ALLOCS");
        if (wanted && *wanted && *wanted != '0') {
            void* warm[1];
            backtrace(warm, 1);  // its first call loads what it needs
            trace = std::make_unique<AllocationTrace>();
        }
    }

    void Frame(Game& game) {
        const uint64_t versionBefore = game.engine->HierarchyVersion();
        const uint64_t createdBefore = game.engine->ComponentsCreated();
        const bool changedBefore = versionBefore != previousStart;
        const bool createdInFrameBefore = createdBefore != previousCreated;
        previousStart = versionBefore;
        previousCreated = createdBefore;
        if (trace) {
            trace->count = 0;
            AllocationTrace::Current() = trace.get();
            bench::t_allocationHook = &AllocationTrace::Hook;
        }
        const long before = bench::Allocations();
        game.bot->Step(*game.engine);
        const long afterBot = bench::Allocations();
        game.engine->Step();
        const long afterEngine = bench::Allocations();
        game.report->Observe(*game.engine);
        const long made = bench::Allocations() - before;
        bench::t_allocationHook = nullptr;
        const bool changed = game.engine->HierarchyVersion() != versionBefore;
        const bool created = game.engine->ComponentsCreated() != createdBefore;
        const bool unmoved = !changed && !changedBefore;
        const bool steady = unmoved && !created && !createdInFrameBefore;
        if (unmoved && !steady) {
            ++firstActivationFrames;
            firstActivationAllocations += made;
        }
        hierarchyChanges += changed;
        byBot += afterBot - before;
        byEngine += afterEngine - afterBot;
        allocations += made;
        allocatingFrames += made > 0;
        if (steady) {
            ++steadyFrames;
            steadyAllocations += made;
            steadyAllocatingFrames += made > 0;
            if (trace) trace->Print(frames);
        }
        ++frames;
    }

    void Report(benchmark::State& state) const {
        const double all = static_cast<double>(frames > 0 ? frames : 1);
        // Who allocates: the bot and the report (reading the scene) or the game's frame itself.
        state.counters["bot_allocs_per_frame"] = static_cast<double>(byBot) / all;
        state.counters["hierarchy_changes_pct"] = 100.0 * static_cast<double>(hierarchyChanges) / all;
        state.counters["frame_allocs_per_frame"] = static_cast<double>(byEngine) / all;
        state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / all;
        state.counters["frames_with_allocs_pct"] = 100.0 * static_cast<double>(allocatingFrames) / all;
        const double steady = static_cast<double>(steadyFrames > 0 ? steadyFrames : 1);
        state.counters["steady_frames"] = static_cast<double>(steadyFrames);
        state.counters["steady_allocs_per_frame"] = static_cast<double>(steadyAllocations) / steady;
        state.counters["steady_frames_with_allocs_pct"] = 100.0 * static_cast<double>(steadyAllocatingFrames) / steady;
        state.counters["first_activation_frames"] = static_cast<double>(firstActivationFrames);
        state.counters["first_activation_allocs"] = static_cast<double>(firstActivationAllocations);
    }
};

void BM_StageWhilePlaying(benchmark::State& state) {
    Game game;
    // Into the stage until the station has produced for a while.
    for (int i = 0; i < 60 * 30; ++i) game.Frame();
    FrameCounts counts(game);
    for (auto _ : state) counts.Frame(game);
    counts.Report(state);
}
// 20 simulated seconds of play.
BENCHMARK(BM_StageWhilePlaying)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_WholeFirstLevel(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        long frames = 0, allocatingFrames = 0;
        while (game.report->LevelsCompleted() == 0 && frames < 60 * 600) {
            const long before = bench::Allocations();
            game.Frame();
            allocatingFrames += bench::Allocations() > before;
            ++frames;
        }
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["frames_with_allocs_pct"] = 100.0 * static_cast<double>(allocatingFrames) / static_cast<double>(frames);
        state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_WholeFirstLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelsTheBotPlays(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        FrameCounts counts(game);
        while (game.report->LevelsCompleted() < 3 && counts.frames < 3 * 60 * 600) counts.Frame(game);
        counts.Report(state);
        state.counters["levels"] = game.report->LevelsCompleted();
    }
}
BENCHMARK(BM_LevelsTheBotPlays)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MakeBarrel(benchmark::State& state) {
    Game game;
    for (int i = 0; i < 60 * 10; ++i) game.Frame();
    engine::Engine::Scope bound(*game.engine);
    const auto source = engine::Resources::LoadTemplate("Prefabs/Resources/OilBarrel");
    if (!source) {
        state.SkipWithError("no barrel template");
        return;
    }
    engine::InstantiateOptions options;
    options.engine = game.engine.get();
    options.setWorldPose = true;
    options.registry = &engine::Resources::Registry();
    // The first one loads what the barrel names (its data, materials, clips).
    if (engine::SceneObject* first = engine::InstantiateWith(*source, options)) game.engine->DestroyImmediate(*first);
    long made = 0, allocations = 0;
    for (auto _ : state) {
        const long before = bench::Allocations();
        engine::SceneObject* barrel = engine::InstantiateWith(*source, options);
        allocations += bench::Allocations() - before;
        if (!barrel) {
            state.SkipWithError("the barrel was not made");
            return;
        }
        ++made;
        game.engine->DestroyImmediate(*barrel);
    }
    state.counters["allocs_per_barrel"] = static_cast<double>(allocations) / static_cast<double>(made > 0 ? made : 1);
}
BENCHMARK(BM_MakeBarrel)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
