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

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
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

void BM_StageWhilePlaying(benchmark::State& state) {
    Game game;
    // Into the stage until the station has produced for a while.
    for (int i = 0; i < 60 * 30; ++i) game.Frame();
    long allocations = 0, allocatingFrames = 0, frames = 0, byBot = 0, byEngine = 0, hierarchyChanges = 0;
    // Steady frames: nothing was made, destroyed or moved in the hierarchy
    // (no barrel produced, no machine built) in the frame or the one before
    // (whose changes the bot, the report and the animators take in next).
    long steadyFrames = 0, steadyAllocations = 0, steadyAllocatingFrames = 0;
    uint64_t previousStart = game.engine->HierarchyVersion();
    for (auto _ : state) {
        const uint64_t versionBefore = game.engine->HierarchyVersion();
        const bool changedBefore = versionBefore != previousStart;
        previousStart = versionBefore;
        const long before = bench::Allocations();
        game.bot->Step(*game.engine);
        const long afterBot = bench::Allocations();
        game.engine->Step();
        const long afterEngine = bench::Allocations();
        game.report->Observe(*game.engine);
        const long made = bench::Allocations() - before;
        const bool changed = game.engine->HierarchyVersion() != versionBefore;
        const bool steady = !changed && !changedBefore;
        hierarchyChanges += changed;
        byBot += afterBot - before;
        byEngine += afterEngine - afterBot;
        allocations += made;
        allocatingFrames += made > 0;
        if (steady) {
            ++steadyFrames;
            steadyAllocations += made;
            steadyAllocatingFrames += made > 0;
        }
        ++frames;
    }
    // Who allocates: the bot and the report (reading the scene) or the game's frame itself.
    state.counters["bot_allocs_per_frame"] = static_cast<double>(byBot) / static_cast<double>(frames);
    state.counters["hierarchy_changes_pct"] = 100.0 * static_cast<double>(hierarchyChanges) / static_cast<double>(frames);
    state.counters["frame_allocs_per_frame"] = static_cast<double>(byEngine) / static_cast<double>(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["frames_with_allocs_pct"] = 100.0 * static_cast<double>(allocatingFrames) / static_cast<double>(frames);
    const double steady = static_cast<double>(steadyFrames > 0 ? steadyFrames : 1);
    state.counters["steady_allocs_per_frame"] = static_cast<double>(steadyAllocations) / steady;
    state.counters["steady_frames_with_allocs_pct"] = 100.0 * static_cast<double>(steadyAllocatingFrames) / steady;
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

}  // namespace

BENCHMARK_MAIN();
