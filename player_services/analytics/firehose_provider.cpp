/*
 * Turns logged records into batches queued on the backend client, with the outbox as their lasting
 * copy. A logged table enters m_eventCache; a flush on the live environment builds one body from
 * it, gives it an outbox id and queues the request. The answer callbacks then remove the batch or
 * count a failed attempt. m_inFlight and m_held know batches by id only, while their bodies stay
 * in the outbox. Cache changes reach the outbox only through SyncCacheToOutbox, so saving the
 * outbox alone does not record them.
 */
#include "player_services/analytics/firehose_provider.h"

#include <algorithm>
#include <functional>

#include "backend_client/server/request.h"
#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "core_framework/json/json_codec.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "player_services/analytics/firehose_outbox_writer.h"

namespace BRAnalytics {

namespace {

constexpr std::string_view PLAYER_ID_KEY = AnalyticParameterTypes::GamePlayerId::KEY;

// An error without a "code" counts as 0 and so as temporary: the batch stays for another attempt.
// 404 gives true, 500 gives false.
bool IsClientError(const BRCore::JsonObject& error) {
    const BRCore::JsonValue* code = error.Find("code");
    int64_t c = code ? code->AsLong() : 0;
    return c >= 400 && c < 500;
}

std::string EncodeTable(const EventTable& table) {
    std::string text;
    BRCore::JsonCodec::AppendCompact(text, BRCore::JsonValue(table));
    return text;
}

}  // namespace

// The provider's destructor clears the pointer before it destroys the object, so a frame that
// still reaches this component finds null.
void FirehoseOutboxWriter::OnLateUpdate() {
    if (m_provider) m_provider->SaveOutbox();
}

// m_localStorage and m_outbox are built from m_context, not from the moved-from parameter, so
// m_context must stay declared before them.
FirehoseProvider::FirehoseProvider(Context context)
    : m_context(std::move(context)), m_localStorage(m_context.store), m_outbox(m_context.outboxFile) {
    if (m_context.engine) {
        engine::SceneObject& object = m_context.engine->CreateObject(OBJECT_NAME);
        m_context.engine->KeepAcrossSceneLoads(object);
        FirehoseOutboxWriter& writer = object.AddComponent<FirehoseOutboxWriter>();
        writer.Attach(this);
        m_writer = engine::Ref<FirehoseOutboxWriter>(&writer);
    }
    m_localStorage.Initialise();
    m_outbox.Load();
    // Events cached when the last run ended go first, in their order.
    for (const std::string& text : m_outbox.CachedEvents()) {
        bool ok = false;
        BRCore::JsonValue value = JSON::JsonDecode(std::string_view(text), ok);
        // Entries that do not decode to a non-empty object are skipped. m_cacheChanged stays
        // false, since these texts came from the outbox itself.
        if (ok && value.IsObject() && !value.GetObject()->Empty()) m_eventCache.push_back(*value.GetObject());
    }
    ResendPendingBatches();
}

// The sync must come before the save, or events cached since the last frame would be missing from
// the outbox.
FirehoseProvider::~FirehoseProvider() {
    SyncCacheToOutbox();
    m_outbox.Save();
    if (FirehoseOutboxWriter* writer = m_writer.Get()) {
        writer->Attach(nullptr);
        if (m_context.engine) m_context.engine->Destroy(writer->GetObject());
    }
}

void FirehoseProvider::LogEventInternal(BaseSchema& record) {
    m_eventCache.push_back(record.GetDataHastable());
    m_cacheChanged = true;
    TryFlushCacheOnNewEvents();
}

// With countToSend at 3, two events wait and the third flushes, since 3 >= 3. The signed cast
// keeps a negative count from being compared as a huge unsigned number.
void FirehoseProvider::TryFlushCacheOnNewEvents() {
    if (m_suspendHasBegun) return;
    std::optional<FirehoseConfig> settings = m_context.settings ? m_context.settings() : std::nullopt;
    if (!settings) return FlushCache();
    if (static_cast<int64_t>(m_eventCache.size()) >= settings->countToSend) FlushCache();
}

void FirehoseProvider::AppSuspendHasBegun(bool suspending) {
    // Only the count-driven flush looks at this flag; FlushSession still flushes while the app is
    // suspended.
    m_suspendHasBegun = suspending;
    // A suspended app may be killed without another frame.
    if (suspending) SaveOutbox();
}

bool FirehoseProvider::ShouldSendEvents(bool) const {
    return m_context.server && m_context.server->GetIsLiveEnvironment();
}

std::string FirehoseProvider::GetAPIEndPoint() const {
    std::optional<FirehoseConfig> settings = m_context.settings ? m_context.settings() : std::nullopt;
    if (settings && !settings->apiEndPoint.empty()) return settings->apiEndPoint;
    return QA_API_END_POINT;
}

void FirehoseProvider::FlushCache() {
    // With an empty cache the call ends here, so it sends neither left-over batches nor stored
    // pages.
    if (m_eventCache.empty()) return;
    if (ShouldSendEvents()) {
        ResendPendingBatches();
        SendEventsToHTTP();
    }
    m_eventCache.clear();
    // Makes SaveOutbox replace the outbox's cached list with the empty one; otherwise a restart
    // would load the flushed events again.
    m_cacheChanged = true;
    SaveOutbox();
}

// Changes the tables it is given. A table whose id is missing, empty or not a text gets playerId,
// so events cached before the id was known carry the one current at the flush.
std::string FirehoseProvider::BuildBatchBody(std::vector<EventTable>& tables, const std::string& playerId) {
    std::string body;
    for (EventTable& table : tables) {
        const BRCore::JsonValue* id = table.Find(PLAYER_ID_KEY);
        if (!id || !id->IsString() || id->AsString().empty()) table.Set(std::string(PLAYER_ID_KEY), playerId);
        if (!BRCore::JsonCodec::AppendCompact(body, BRCore::JsonValue(table)))
            engine::Log::Warning("Analytics: an event table could not be written as JSON; it is left out of the batch");
    }
    return body;
}

void FirehoseProvider::SendEventsToHTTP() {
    // The cache is cleared once the batch is made, so its tables move into it.
    std::vector<EventTable> batch = std::move(m_eventCache);
    m_eventCache.clear();
    std::vector<EventTable> stored = m_localStorage.GetAllEventsFromStorage(true);
    batch.insert(batch.end(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    std::string playerId = m_context.server ? m_context.server->GetPlayerID() : std::string{};
    std::string body = BuildBatchBody(batch, playerId);
    std::string endpoint = GetAPIEndPoint();
    if (endpoint.empty() || body.empty()) return;
    // Added before it is queued, because the callbacks and the comparison with batches in flight
    // look it up by this id.
    int64_t id = m_outbox.AddBatch(body);
    AddEventToServer(endpoint, body, id);
}

void FirehoseProvider::AddEventToServer(const std::string& url, const std::string& body, int64_t batchId) {
    if (!m_context.server) return;
    // The queue merges a request into an unanswered one with the same
    // address and body, which would deliver two identical batches (the same
    // events in the same millisecond) once. Such a batch waits in the
    // outbox until the first is answered.
    const size_t digest = std::hash<std::string>{}(body);
    // The digest rules out differing bodies cheaply; equal digests still need the full comparison,
    // since two bodies can share a hash.
    for (const auto& [other, otherDigest] : m_inFlight) {
        if (other == batchId || otherDigest != digest) continue;
        const AnalyticsOutbox::Batch* b = m_outbox.FindBatch(other);
        if (b && b->body == body) {
            m_held.push_back(batchId);
            return;
        }
    }
    BRServer::Request request;
    request.method = "POST";
    request.urlOverride = url;
    request.requestData.argsString = body;
    request.saveRequestOnExit = true;
    request.forceDoRequest = true;
    request.retryRequestFromDisk = true;
    request.ignoreFrozenRequestsFlag = true;
    // An answer can arrive after the provider is gone. This pointer expires with m_alive, and the
    // callbacks test it before they touch the provider.
    std::weak_ptr<char> alive = m_alive;
    // Entered before the request is queued, so that even an answer given during the call finds its
    // entry to erase.
    m_inFlight.emplace_back(batchId, digest);
    m_context.server->QueueRequest(
        std::move(request), "",
        [this, alive, batchId](const BRCore::JsonObject& error) {
            if (!alive.expired()) EventErrorCallback(batchId, error);
        },
        [this, alive, batchId](std::shared_ptr<BRServer::ResponseObjectHandler>) {
            if (!alive.expired()) EventSuccessCallback(batchId);
        },
        nullptr, 0, -1);
}

void FirehoseProvider::EventErrorCallback(int64_t batchId, const BRCore::JsonObject& error) {
    engine::Log::Error("EventErrorCallback");
    // Once out of m_inFlight, a batch kept for retry can be picked up by ResendPendingBatches, and
    // an identical held one no longer matches it.
    std::erase_if(m_inFlight, [batchId](const auto& f) { return f.first == batchId; });
    if (IsClientError(error)) {
        // Refused as it stands: sending it again would be refused again.
        m_outbox.RemoveBatch(batchId);
    } else if (m_outbox.CountFailedAttempt(batchId) >= MAX_SEND_ATTEMPTS) {
        engine::Log::Warning("Analytics: a batch failed " + std::to_string(MAX_SEND_ATTEMPTS) +
                             " times and is dropped");
        m_outbox.RemoveBatch(batchId);
    }
    m_outbox.Save();
    ResendHeldBatches();
}

void FirehoseProvider::EventSuccessCallback(int64_t batchId) {
    std::erase_if(m_inFlight, [batchId](const auto& f) { return f.first == batchId; });
    m_outbox.RemoveBatch(batchId);
    m_outbox.Save();
    ResendHeldBatches();
}

void FirehoseProvider::ResendHeldBatches() {
    // Only the batches held back in this run; failed ones wait for the next flush.
    std::vector<int64_t> held;
    // Emptied first because AddEventToServer may hold a batch again: of two identical held
    // batches, the first goes out and the second returns to m_held until that one is answered.
    held.swap(m_held);
    std::string endpoint = GetAPIEndPoint();
    for (int64_t id : held)
        if (const AnalyticsOutbox::Batch* b = m_outbox.FindBatch(id); b && ShouldSendEvents() && !endpoint.empty())
            AddEventToServer(endpoint, std::string(b->body), id);
}

void FirehoseProvider::ResendPendingBatches() {
    if (!ShouldSendEvents()) return;
    std::string endpoint = GetAPIEndPoint();
    if (endpoint.empty()) return;
    // The bodies are copied out first, so nothing done while queueing can disturb the walk over
    // the outbox.
    std::vector<std::pair<int64_t, std::string>> due;
    for (const AnalyticsOutbox::Batch& b : m_outbox.Batches())
        if (std::none_of(m_inFlight.begin(), m_inFlight.end(), [&](const auto& f) { return f.first == b.id; }))
            due.emplace_back(b.id, b.body);
    for (auto& [id, body] : due) AddEventToServer(endpoint, body, id);
}

void FirehoseProvider::SyncCacheToOutbox() {
    // The writer component calls this at every late update; the flag spares encoding the whole
    // cache when it has not changed.
    if (!m_cacheChanged) return;
    std::vector<std::string> texts;
    texts.reserve(m_eventCache.size());
    for (const EventTable& t : m_eventCache) texts.push_back(EncodeTable(t));
    m_outbox.SetCachedEvents(std::move(texts));
    m_cacheChanged = false;
}

void FirehoseProvider::SaveOutbox() {
    SyncCacheToOutbox();
    m_outbox.Save();
}

}  // namespace BRAnalytics
