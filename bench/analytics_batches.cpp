// Analytics: logging 100,000 generic events with five parameters each
// through the manager (firehose and debug providers, a batch every 100
// events, each batch encoded and queued on the backend client), and
// building the batch bodies of 100,000 cached event tables on their own.
//
//   bench_analytics_batches
//
// The outbox stays in memory here; in a run it is written once per batch.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "backend_client/server/server.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/firehose_provider.h"
#include "player_services/analytics/generic_event.h"

namespace {

constexpr int EVENTS = 100'000;

// The folder is created if needed and may still hold files of an earlier run; create_directories
// accepts one that already exists.
std::filesystem::path Folder(const char* name) {
    std::filesystem::path p = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(p);
    return p;
}

// Integer and string parameters have separate index ranges, so index 0 appears once for each kind:
// three integers and two strings make the five parameters. The first integer cycles through 0 to
// 11 with i, while the others stay fixed.
std::shared_ptr<BRAnalytics::GenericEvent> MakeEvent(int i) {
    auto e = std::make_shared<BRAnalytics::GenericEvent>("resource_transaction");
    e->SetIntParam(0, i % 12);
    e->SetStringParam(0, "OIL_BARREL");
    e->SetStringParam(1, "central_oil_station");
    e->SetIntParam(1, -3);
    e->SetIntParam(2, 20);
    return e;
}

void BM_Log100kEventsIntoBatches(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataManager store(prefs);
    store.Initialise(nullptr);
    // The umbrella is global state, so it is cleared before this benchmark installs its own store
    // and server.
    BRCore::Umbrella::Reset();
    BRCore::Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A live backend client whose queue is never stepped: batches are queued, not sent.
    BRServer::Server server(engine, prefs, BRServer::BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}});
    server.Initialise(nullptr, Folder("welldriver-bench-analytics"));
    server.SaveNewPlayerCreatedAuthDetails("bench-player", "bench-key");
    BRCore::Umbrella::InitialiseServerUmbrella(&server, nullptr, nullptr);
    int64_t bytes = 0;
    for (auto _ : state) {
        // Building and initialising the manager happens with the clock stopped, so the setup does
        // not weigh on the cost per event.
        state.PauseTiming();
        BRAnalytics::AnalyticsManager::Context context;
        context.store = &store;
        // The 100 is the batch size: 100,000 events make 1,000 batches in one iteration.
        context.settings = [] { return BRAnalytics::FirehoseConfig{true, 100, "http://127.0.0.1:9/brelvo-uat-events", false}; };
        context.firehose.server = &server;
        BRAnalytics::AnalyticsManager manager(std::move(context));
        manager.Initialize();
        state.ResumeTiming();
        for (int i = 0; i < EVENTS; ++i) {
            auto e = MakeEvent(i);
            // The key returned on opening is what closes the event again. Each event is closed
            // before the next one is made, so only one of them is open at a time.
            int key = manager.AddOpenEventWithKey(e);
            manager.CloseOpenEventWithKey<BRAnalytics::GenericEvent>(key);
        }
        state.PauseTiming();
        for (const auto& [key, item] : server.GetRequestQueue())
            if (item->request.requestData.argsString) bytes += static_cast<int64_t>(item->request.requestData.argsString->size());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * EVENTS);
    state.counters["batch_bytes_per_event"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations() * EVENTS));
    // This must come before the function returns: the umbrella was given the addresses of store
    // and server, which are locals.
    BRCore::Umbrella::Reset();
}
// The iteration count is fixed at 3, so 300,000 events are logged in total and the run length does
// not depend on the library's own estimate.
BENCHMARK(BM_Log100kEventsIntoBatches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Build100kEventBatchBodies(benchmark::State& state) {
    std::vector<BRAnalytics::EventTable> tables;
    tables.reserve(EVENTS);
    for (int i = 0; i < EVENTS; ++i) tables.push_back(MakeEvent(i)->GetDataHastable());
    for (auto _ : state) {
        state.PauseTiming();
        // The batches below move the tables out of their vector, so each iteration needs a full
        // set of its own. The copy is made with the clock stopped.
        std::vector<BRAnalytics::EventTable> copy = tables;
        state.ResumeTiming();
        size_t total = 0;
        // Steps through the tables 100 at a time. The std::min below keeps the last range inside
        // the vector: with 250 tables the ranges would be 0 to 100, 100 to 200 and 200 to 250.
        for (size_t start = 0; start < copy.size(); start += 100) {
            std::vector<BRAnalytics::EventTable> batch(std::make_move_iterator(copy.begin() + static_cast<std::ptrdiff_t>(start)),
                                                       std::make_move_iterator(copy.begin() + static_cast<std::ptrdiff_t>(std::min(copy.size(), start + 100))));
            total += BRAnalytics::FirehoseProvider::BuildBatchBody(batch, "bench-player").size();
        }
        // Using the total keeps the compiler from dropping the body building as dead code.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * EVENTS);
}
BENCHMARK(BM_Build100kEventBatchBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
