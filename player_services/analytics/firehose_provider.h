#pragma once
// FirehoseProvider: caches the event table of every logged record and
// delivers the cache as one batch per flush to the analytics ingestion
// address, through the backend client's request queue.
//
// A batch is the cached tables in logging order, then whatever pages the
// local storage holds; each table without a non-empty "game_player_id"
// gets the current player id; the body is their compact JSON objects back
// to back, with nothing between them. It is posted as "application/json"
// to the "apiEndPoint" of the settings, else to QA_API_END_POINT, and only
// while the backend client is on its live environment: on a test
// environment a flush drops the cache and sends nothing.
//
// A flush happens when the cache reaches "countToSend" (at once without a
// settings record), never while the app is suspended, and on every
// session flush (pause, quit).
//
// Delivery is kept in an AnalyticsOutbox in the data folder: the cache
// and every batch not answered yet survive a restart and a crash, and the
// batches left over are sent again when the provider starts. A batch the
// endpoint refuses with a client error (4xx) is dropped at once, since
// sending it again would be refused again; one that fails otherwise is sent
// again at the next flush or start, at most MAX_SEND_ATTEMPTS times in all.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_framework/json/json_value.h"
#include "engine/core/object.h"
#include "player_services/analytics/analytic_provider_local_storage.h"
#include "player_services/analytics/analytics_outbox.h"
#include "player_services/analytics/base_provider.h"
#include "player_services/analytics/firehose_config.h"

namespace engine {
class Engine;
}
namespace BRServer {
class Server;
}

namespace BRAnalytics {

class FirehoseOutboxWriter;

class FirehoseProvider final : public BaseProvider {
public:
    static constexpr const char* QA_API_END_POINT = "https://ingest.welldriver.example/brelvo-uat-events";
    static constexpr const char* OBJECT_NAME = "FirehoseProvider";
    static constexpr int32_t MAX_SEND_ATTEMPTS = 5;

    struct Context {
        engine::Engine* engine = nullptr;          // for the persistent object; none: no per-frame writes
        BRServer::Server* server = nullptr;        // none: nothing is ever sent
        BRCore::SaveDataManager* store = nullptr;  // the local storage's pages
        FirehoseConfigSource settings;
        std::filesystem::path outboxFile;          // empty: the outbox lives in memory only
    };

    explicit FirehoseProvider(Context context);
    ~FirehoseProvider() override;
    FirehoseProvider(const FirehoseProvider&) = delete;
    FirehoseProvider& operator=(const FirehoseProvider&) = delete;

    void StartSession() override {}
    void FlushSession() override { FlushCache(); }
    void LogEventInternal(BaseSchema& record) override;
    void AppSuspendHasBegun(bool suspending) override;

    // The reachability is not asked: events go whenever the backend is live.
    bool ShouldSendEvents(bool reachability = true) const;
    std::string GetAPIEndPoint() const;
    void FlushCache();
    void SendEventsToHTTP();
    void AddEventToServer(const std::string& url, const std::string& body, int64_t batchId);
    void EventErrorCallback(int64_t batchId, const BRCore::JsonObject& error);
    void EventSuccessCallback(int64_t batchId);

    // Sends again every batch of the outbox that has no answer yet.
    void ResendPendingBatches();
    // Writes the outbox when something changed since the last write.
    void SaveOutbox();

    // The concatenated compact objects of `tables`, each given `playerId`
    // as "game_player_id" unless it has a non-empty one.
    static std::string BuildBatchBody(std::vector<EventTable>& tables, const std::string& playerId);

    const std::vector<EventTable>& EventCache() const { return m_eventCache; }
    AnalyticsOutbox& Outbox() { return m_outbox; }
    AnalyticProviderLocalStorage& LocalStorage() { return m_localStorage; }

private:
    void TryFlushCacheOnNewEvents();
    void SyncCacheToOutbox();
    void ResendHeldBatches();

    Context m_context;
    AnalyticProviderLocalStorage m_localStorage;
    std::vector<EventTable> m_eventCache;
    bool m_suspendHasBegun = false;
    AnalyticsOutbox m_outbox;
    bool m_cacheChanged = false;
    // Batches queued in this run and not answered yet, with a digest of their body.
    std::vector<std::pair<int64_t, size_t>> m_inFlight;
    std::vector<int64_t> m_held;      // batches waiting for an identical one in flight
    engine::Ref<FirehoseOutboxWriter> m_writer;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace BRAnalytics
