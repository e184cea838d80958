// Backend client: keying, signing and coalescing queued requests, and a
// snapshot save and load of cached replies.
//
//   bench_backend_queue --benchmark_filter=Queue
//
// Goal: 10,000 queued requests keyed, signed and coalesced within 50 ms on
// one core.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/server/server_cache.h"
#include "backend_client/schemas/player.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace {

std::filesystem::path Folder(const char* name) {
    std::filesystem::path p = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(p);
    return p;
}

// 10,000 requests over 5,000 distinct argument sets: every second one
// coalesces onto an entry already queued. Each is keyed and, at the queue's
// check, signed (its payload made) once.
void BM_QueueKeySignCoalesce10k(benchmark::State& state) {
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    std::filesystem::path folder = Folder("welldriver-bench-queue");
    for (auto _ : state) {
        // The server is built anew for each iteration, with the clock stopped so that its setup is
        // not measured. The engine and preferences it refers to are declared outside the loop and
        // outlive it.
        state.PauseTiming();
        BRServer::Server server(engine, prefs, BRServer::BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}});
        server.Initialise(nullptr, folder);
        server.SaveNewPlayerCreatedAuthDetails("bench-player", "bench-key");
        // Paused before the first request goes in, because the loop after the queueing has to find
        // the entries still there.
        server.PauseQueue();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            BRServer::Request r;
            r.endpoint = "users";
            r.uriObject = "bench-player";
            // Integer division gives neighbours the same level: i = 0 and 1 both give 0, 2 and 3
            // give 1, and 9998 and 9999 give 4999. The other fields are constant, so level alone
            // decides which requests coalesce.
            r.requestData.args.Set("level", i / 2);
            r.requestData.args.Set("source", "bench");
            server.QueueRequest(std::move(r), "", nullptr, nullptr, nullptr, 0, -1);
        }
        // Works on queue entries, not on the requests passed in, so pairs that coalesced are
        // prepared once: 5,000 calls for 10,000 requests.
        for (auto& [key, item] : server.GetRequestQueue()) benchmark::DoNotOptimize(server.PrepareBackendSend(item->request));
        benchmark::DoNotOptimize(server.GetRequestQueue().size());
    }
    // The last server was destroyed at the end of the loop body, so none is using the folder here.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueueKeySignCoalesce10k)->Unit(benchmark::kMillisecond);

void BM_SnapshotSaveLoad1000Replies(benchmark::State& state) {
    // Declared first and so destroyed last, which keeps the capture in place while the engine and
    // server are torn down.
    engine::LogCapture quiet;
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    std::filesystem::path folder = Folder("welldriver-bench-snapshot");
    BRServer::Server server(engine, prefs, BRServer::BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}});
    server.Initialise(nullptr, folder);
    BRServer::ServerCache& cache = *server.GetServerCache();
    // Each reply holds one document with its own id and is stored under its own request key, so
    // the 1,000 replies share nothing.
    for (int i = 0; i < 1000; ++i) {
        std::string id = "player-" + std::to_string(i);
        BRCore::JsonObject doc;
        doc.Set("object_id", id);
        doc.Set("object_type", "player");
        doc.Set("country", "GB");
        // The value needs 64 bits; adding i gives the documents different times, from
        // 1700000000000 to 1700000000999.
        doc.Set("updated_on", int64_t{1700000000000} + i);
        BRCore::JsonObject hits;
        hits.Set(id, doc);
        BRCore::JsonObject resources;
        resources.Set("hits", hits);
        resources.Set("order", BRCore::JsonArray{BRCore::JsonValue(id)});
        auto view = std::make_shared<BRServer::ResponseObjectHandler>(resources, cache, int64_t{1700000000000});
        view->SetWriteToDisk(true);
        cache.AddRequest("key-" + std::to_string(i), view);
    }
    for (auto _ : state) {
        cache.WriteOutSerializeCache();
        // Loading goes into a second, newly made cache on the same folder, so what it holds comes
        // from the files just written and not from the memory of the first cache.
        BRServer::ServerCache loaded(server, prefs, folder);
        loaded.LoadCache();
        benchmark::DoNotOptimize(loaded.ObjectCount());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SnapshotSaveLoad1000Replies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
