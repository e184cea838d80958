// The request queue of Server: queuing, coalescing, the 0.5 s check,
// sending, reply processing, retries and pauses.

#include <algorithm>
#include <exception>

#include "backend_client/player/popup_force_upgrade.h"
#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/register_built_in_documents.h"
#include "backend_client/server/cache_search_criteria.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/server/server_cache.h"
#include "backend_client/server/server_queue_ticker.h"
#include "backend_client/transport/http_request.h"
#include "core_framework/json/json.h"
#include "core_framework/utilities/application.h"
#include "core_framework/utilities/crypto.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRServer {

namespace {

// Gives error callbacks one shape, "code" and "status", for timeouts, undecodable replies and
// spent retries alike. ProcessDecoded adds "resources" when the server refused the request.
BRCore::JsonObject ErrorTable(int32_t code, const std::string& status) {
    BRCore::JsonObject t;
    t.Set("code", code);
    t.Set("status", status);
    return t;
}

}  // namespace

// StartQueue adds the component first and attaches the server afterwards, so an update before that
// has no server and does nothing.
void ServerQueueTicker::OnUpdate() {
    if (m_server) m_server->Tick(GetEngine().GetTime().UnscaledDelta());
}

// Builds the client in dependency order: the cache object, authentication, the document types, the
// ticker, and the cache's content last. InitialiseCache needs all of the earlier steps, so it has
// to stay at the end. The delegate may be null; then only the built-in documents are registered.
void Server::Initialise(IDelegate* delegate, std::filesystem::path cacheFolder,
                        const std::function<void()>& registerSettingsDocument) {
    m_delegate = delegate;
    m_serverCache = std::make_unique<ServerCache>(*this, m_preferences, std::move(cacheFolder));
    InitialiseAuthentication();
    if (m_delegate) m_delegate->RegisterServerObjects();
    Requests::RegisterBuiltInDocuments(registerSettingsDocument);
    StartQueue();
    // Set before InitialiseCache, which passes this list to CleanAndLoadCache when the app version
    // has changed.
    m_objectTypesToKeepInCache = {"base_inventory", "bank"};
    InitialiseCache();
}

void Server::ShowForceUpgradePopUp() {
    if (!m_delegate) return;
    std::shared_ptr<const engine::Template> popUp = m_delegate->GetForceUpgradePopUp();
    if (popUp) Player::PopupForceUpgrade::ShowPopup<Player::PopupForceUpgrade>(popUp);
}

// Compares the version saved with the authentication details to the running one. If they are
// equal, the cache is simply loaded. A first run (nothing saved) or a changed version takes the
// longer path: note the installed version, collect the diffs, rebuild the cache, then save the new
// version.
void Server::InitialiseCache() {
    std::string current = BRCore::Application::GetApplicationVersion();
    std::string stored = m_authDetails.authGameEditionVersion;
    if (!stored.empty() && stored == current) {
        m_serverCache->LoadCache();
        return;
    }
    // A first run records the running version. An update of an install that lacks the key records
    // the version it is coming from, and a key that is already there is kept.
    if (stored.empty()) {
        m_preferences.SetString(ServerCache::KEY_INSTALLED_ON_VERSION, current);
    } else if (!m_preferences.HasKey(ServerCache::KEY_INSTALLED_ON_VERSION)) {
        m_preferences.SetString(ServerCache::KEY_INSTALLED_ON_VERSION, stored);
    }
    std::vector<std::string> diffs;
    // A frozen client gets no documents through ordinary requests, so on an update the shipped
    // diffs are collected for it. A first run has no earlier version to compare with and passes an
    // empty list.
    if (!stored.empty() && GetRequestsFrozen()) {
        if (std::optional<std::string> list = ServerCache::ShippedText(std::string(ServerCache::RESOURCE_DIFF_VERSIONS) + ".txt")) {
            size_t start = 0;
            // The <= lets a last line without a newline through and still ends. For the 8
            // characters "1.1\r\n1.2", the first pass takes 0 to 4 and trims the \r, the second
            // takes 5 to 8, and start becomes 9. A trailing newline only adds an empty line, which
            // is skipped.
            while (start <= list->size()) {
                size_t end = list->find('\n', start);
                if (end == std::string::npos) end = list->size();
                std::string version = list->substr(start, end - start);
                while (!version.empty() && (version.back() == '\r' || version.back() == ' ')) version.pop_back();
                if (!version.empty() && BRCore::Application::PrecedesVersion(stored, version)) diffs.push_back(version);
                start = end + 1;
            }
        }
    }
    m_isNewVersion = true;
    m_serverCache->CleanAndLoadCache(m_objectTypesToKeepInCache, diffs);
    // Saved after the rebuild, so a start that is cut short before this point still finds the old
    // version next time and rebuilds again.
    m_authDetails.authGameEditionVersion = current;
    m_authDetails.SaveToPlayerPreferences(m_preferences);
}

// Derives the key from the address and the arguments, so equal requests share one queue entry and
// one cached view. A non-empty argsString takes precedence over args, the same choice AuthRequest
// makes for the body. Arguments that encode to nothing give an empty key.
std::string Server::CreateQueueKey(const QueueItem& item) const {
    const RequestData& data = item.request.requestData;
    std::string message = data.argsString && !data.argsString->empty()
                              ? *data.argsString
                              : JSON::JsonEncode(BRCore::JsonValue(data.args)).value_or("");
    if (message.empty()) return {};
    return BRCore::Crypto::GetHMAC(item.uri, message);
}

// The index stores positions in m_requestQueue. They stay valid because entries are appended,
// replaced in place or cleared all at once; erasing a single entry would shift the ones behind it.
std::shared_ptr<QueueItem> Server::FindQueueItem(const std::string& key) const {
    auto it = m_queueIndex.find(key);
    return it == m_queueIndex.end() ? nullptr : m_requestQueue[it->second].second;
}

// Answers from the cache if it can and queues a transfer otherwise. A fresh view reaches the
// finished callback before this method returns, so callers must be ready for that. A stale view
// goes to the cache callback and the request carries on to the queue. The key is returned in each
// case, even when nothing was queued.
std::string Server::QueueRequest(Request request, const std::string& groupId, ErrorCallback errorCallback,
                                 FinishedCallback finishedCallback, CacheCallback cacheCallback, int64_t cacheTimeout,
                                 float responseTimeout) {
    request.utcOffset = m_lastServerTimeOffset;
    // Evaluated here because request is moved into the item a few lines below.
    bool maySend = request.forceDoRequest || HasPlayer();
    auto item = std::make_shared<QueueItem>();
    item->creationTimeStamp = engine::Clock::NowMs();
    item->uri = IsVelmoRequest(request) ? BackendAddress(request) : request.urlOverride;
    item->request = std::move(request);
    item->cacheTimeout = cacheTimeout;
    item->responseTimeout = responseTimeout;
    item->callbacks.push_back({{}, std::move(finishedCallback), std::move(errorCallback), std::move(cacheCallback), groupId});
    item->cacheKey = CreateQueueKey(*item);
    const std::string key = item->cacheKey;
    bool frozenForThis = GetRequestsFrozen() && !item->request.ignoreFrozenRequestsFlag;

    if (m_serverCache) {
        if (std::shared_ptr<ResponseObjectHandler> view = m_serverCache->GetCachedObjectHandler(*item)) {
            item->request.cachedTimestamp = view->GetCreationTime();
            view->SetWriteToDisk(item->request.cacheToDisk);
            int64_t age = GetServerAdjustedEpochTimeMills() - view->GetCreationTime();
            // The timeout is in milliseconds and the comparison is strict: with 60000, a view aged
            // 59999 is served and one aged 60000 is stale. While requests are frozen, a view of
            // whatever age is final, since no newer one will be fetched.
            if (age < item->cacheTimeout || frozenForThis) {
                item->status = QueueStatus::FINISHED;
                for (auto& cb : item->callbacks) {
                    if (!cb.finished) continue;
                    // Each callback has its own try, so one caller's exception cannot keep the
                    // view from the others.
                    try {
                        cb.finished(view);
                    } catch (...) {
                        engine::Log::Warning("Backend: a finished callback threw; the others still run");
                    }
                }
                return key;
            }
            // The stale view is only a preview; the finished callback is kept for the server's
            // reply.
            for (auto& cb : item->callbacks) {
                if (!cb.cache) continue;
                try {
                    cb.cache(view);
                } catch (...) {
                    engine::Log::Warning("Backend: a cache callback threw; the others still run");
                }
            }
        }
    }
    // Without a player (unless the request is forced) or while frozen, nothing is queued, and only
    // the cache can have answered.
    if (!maySend || frozenForThis) return key;

    // An open item with the same key takes over the new callbacks, so one transfer answers all of
    // them. The new item is then dropped, and the request and timeouts of the first one stand.
    if (std::shared_ptr<QueueItem> existing = FindQueueItem(key); existing && !existing->IsClosed()) {
        for (auto& cb : item->callbacks) existing->callbacks.push_back(std::move(cb));
        return key;
    }
    // A closed item with this key gives up its slot to the new one. That keeps one entry per key
    // and leaves the index positions unchanged.
    auto it = m_queueIndex.find(key);
    if (it != m_queueIndex.end()) {
        m_requestQueue[it->second].second = item;
    } else {
        m_queueIndex.emplace(key, m_requestQueue.size());
        m_requestQueue.emplace_back(key, item);
    }
    return key;
}

// May be called again: the ticker is created only once, and a later call just reactivates the
// queue and restarts the check interval.
void Server::StartQueue() {
    m_queueActive = true;
    m_sinceCheck = 0;
    if (m_ticker) return;
    engine::SceneObject& object = m_engine.CreateObject(ServerQueueTicker::OBJECT_NAME);
    m_engine.KeepAcrossSceneLoads(object);
    ServerQueueTicker& ticker = object.AddComponent<ServerQueueTicker>();
    ticker.Attach(this);
    m_ticker = engine::Ref<ServerQueueTicker>(&ticker);
}

// Runs one frame's work on the main thread: finished decodes, the pause countdown, response
// timeouts, then the periodic check. The first three run even while the queue is inactive, so
// transfers already under way still end.
void Server::Tick(float realSeconds) {
    // Replies decoded off the main thread.
    for (size_t i = 0; i < m_pendingDecodes.size();) {
        PendingDecode& p = m_pendingDecodes[i];
        // A wait of zero only polls, so a long decode never holds up the frame.
        if (p.reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // Moved out and erased before processing, because p refers to the slot being erased and
        // ProcessDecoded runs callers' code. The index stays put since the next entry slides into
        // this position.
        PendingDecode done = std::move(p);
        m_pendingDecodes.erase(m_pendingDecodes.begin() + static_cast<std::ptrdiff_t>(i));
        ProcessDecoded(done.item, done.reply.get(), done.status, done.message);
    }
    // A negative value means that no countdown is running. PROCESSING starts one at 30 seconds,
    // and the queue resumes on the first tick that takes it below zero.
    if (m_unpauseRemaining >= 0) {
        m_unpauseRemaining -= realSeconds;
        if (m_unpauseRemaining < 0) {
            m_unpauseRemaining = -1;
            UnPauseQueue();
        }
    }
    // Iterates over a copy, as an error callback may queue another request and so reallocate the
    // vector. A negative timeoutRemaining marks an item without a timeout.
    for (auto& [key, item] : std::vector(m_requestQueue)) {
        if (item->timeoutRemaining < 0 || item->status != QueueStatus::IN_PROGRESS) continue;
        item->timeoutRemaining -= realSeconds;
        if (item->timeoutRemaining <= 0) {
            item->timeoutRemaining = -1;
            item->status = QueueStatus::TIMEOUT;
            BRCore::JsonObject error = ErrorTable(REQUEST_TIMEOUT, "Max specified timeout reached");
            for (auto& cb : item->callbacks)
                if (cb.error) cb.error(error);
        }
    }
    if (!m_queueActive) return;
    m_sinceCheck += realSeconds;
    // The small tolerance absorbs float rounding: with a 0.5 s interval, a sum of 0.49995 already
    // counts as due. The timer restarts from zero, so one long frame causes a single check and not
    // several.
    if (m_sinceCheck + 1e-4f >= QUEUE_REFRESH_TIME) {
        m_sinceCheck = 0;
        CheckQueue();
    }
}

// Sends the items that are due. While offline or paused it leaves the queue as it is, so waiting
// requests go out on a later check. With no reachability function set, the client counts as
// online.
void Server::CheckQueue() {
    m_hasInternet = !m_reachability || m_reachability();
    if (!m_hasInternet || m_queuePaused || m_requestQueue.empty()) return;
    bool sent = false;
    // A copy: callbacks may queue more requests.
    for (auto& [key, item] : std::vector(m_requestQueue)) {
        if (!item->IsDue()) continue;
        try {
            AuthRequest(item);
            sent = true;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Backend: a request could not be sent: ") + e.what());
            // Not forced, so a request that keeps failing to build uses up its retries and ends in
            // an error, unless it has a dependent object.
            RetryQueueItem(item, false);
        } catch (...) {
            RetryQueueItem(item, false);
        }
    }
    if (sent) return;
    for (const auto& [key, item] : m_requestQueue)
        if (item->status == QueueStatus::IN_PROGRESS) return;
    // The index holds positions in the queue, so the two must be emptied together.
    m_requestQueue.clear();
    m_queueIndex.clear();
}

// Builds the transfer and starts it. Backend requests are prepared anew on each attempt, so a
// retry does not reuse an old address or body. Other requests go to their own address, with
// arguments as the body except for GET and HEAD.
void Server::AuthRequest(const std::shared_ptr<QueueItem>& item) {
    std::shared_ptr<HTTP::Request> transfer;
    if (IsVelmoRequest(item->request)) {
        PreparedSend send = PrepareBackendSend(item->request);
        // Only the address changes here; the cache key stays the one computed when the item was
        // queued.
        item->uri = send.address;
        transfer = send.body ? std::make_shared<HTTP::Request>(send.method, send.address, *send.body)
                             : std::make_shared<HTTP::Request>(send.method, send.address);
    } else {
        std::string method = item->request.doHeadRequest ? "HEAD" : item->request.method;
        const RequestData& data = item->request.requestData;
        if (method == "GET" || method == "HEAD") transfer = std::make_shared<HTTP::Request>(method, item->uri);
        else if (data.argsString && !data.argsString->empty())
            transfer = std::make_shared<HTTP::Request>(method, item->uri, *data.argsString);
        else transfer = std::make_shared<HTTP::Request>(method, item->uri, data.args);
    }
    // Set once the transfer has been built, so an exception during preparation cannot leave the
    // item marked as in progress.
    item->status = QueueStatus::IN_PROGRESS;
    // Each attempt starts with the full response timeout again; zero or less sets none.
    if (item->responseTimeout > 0) item->timeoutRemaining = item->responseTimeout;
    // The reply may arrive after this Server is gone, so the callback checks the token before it
    // touches this. It holds the item by shared pointer, which keeps the item valid even if the
    // queue has been cleared.
    std::weak_ptr<char> alive = m_alive;
    transfer->Send(m_engine, [this, alive, item](HTTP::Request& done) {
        if (alive.expired()) return;
        OnTransferDone(item, done);
    });
}

// Sorts a finished transfer. No response counts as a retry, and a backend reply that arrives
// during a pause is dropped and its request repeated without a limit. Known server states are
// handled next. Other addresses are settled by the status code alone, while a backend body goes to
// the decoder and returns through Tick.
void Server::OnTransferDone(const std::shared_ptr<QueueItem>& item, HTTP::Request& transfer) {
    const bool backend = IsVelmoRequest(item->request);
    if (!transfer.response) return RetryQueueItem(item, false);
    const HTTP::Response& response = *transfer.response;
    if (backend && m_queuePaused) return RetryQueueItem(item, true);
    if (backend && CheckServerKnownErrors(item, response.status, response.Text)) return;
    if (!backend) {
        if (CheckStatusCodeSuccess(response.status)) {
            item->status = QueueStatus::FINISHED;
            for (auto& cb : item->callbacks) {
                if (!cb.finished) continue;
                try {
                    // Replies from other addresses are not turned into a view, so their finished
                    // callbacks must accept null.
                    cb.finished(nullptr);
                } catch (...) {
                    engine::Log::Warning("Backend: a finished callback threw; the others still run");
                }
            }
        } else {
            BRCore::JsonObject error;
            error.Set("code", response.status);
            QueueItemError(item, error);
        }
        return;
    }
    // The body may be large (the settings document): decoded off the main thread.
    std::string body = response.Text;
    // The launch policy matters: a deferred future never reports ready, and Tick would poll it
    // forever. The lambda owns a copy of the body because the transfer may be gone before decoding
    // ends.
    m_pendingDecodes.push_back({item, std::async(std::launch::async, [body] { return WireProtocol::DecodeReplyBody(body); }),
                                response.status, response.message});
}

// Handles the statuses that concern the whole client and not just one request. True means the
// reply is dealt with and must not be decoded.
bool Server::CheckServerKnownErrors(const std::shared_ptr<QueueItem>& item, int32_t status, const std::string& body) {
    if (status == NOTHING && body.empty()) {
        RetryQueueItem(item, true);
        return true;
    }
    switch (status) {
        case PROCESSING:
            PauseQueue();
            // Tick counts this down and then resumes the queue, so the repeated request waits out
            // the pause.
            m_unpauseRemaining = 30.0f;
            RetryQueueItem(item, true);
            return true;
        case LIVE_REDIRECT_ERROR:
            ProcessRedirect();
            // The repeat goes through AuthRequest, which asks for the address again after the
            // redirect has been processed.
            RetryQueueItem(item, true);
            return true;
        case VERSION_ERROR:
            PauseQueue();
            ShowForceUpgradePopUp();
            return true;
        // Starts no countdown of its own, unlike PROCESSING. The request is kept for when the
        // queue resumes.
        case MAINTENANCE_ERROR:
        case SOFT_SERVER_MAINTENANCE:
            PauseQueue();
            RetryQueueItem(item, true);
            return true;
        case LOCKED:
            PauseQueue();
            return true;
        default:
            return false;
    }
}

// Settles a decoded backend reply, called from Tick so that the cache and the callbacks are used
// on the main thread.
void Server::ProcessDecoded(const std::shared_ptr<QueueItem>& item, const DecodedReply& reply, int32_t transportStatus,
                            const std::string& transportMessage) {
    if (reply.form == DecodedReply::Form::None) {
        // Never left in progress: the callers hear of it.
        return QueueItemError(item, ErrorTable(transportStatus, transportMessage));
    }
    if (reply.form == DecodedReply::Form::FrontError) return QueueItemError(item, ErrorTable(reply.code, reply.message));
    // Applied before the code is examined, so a refused reply corrects the clock as well.
    // QueueRequest measures the age of views with that clock.
    if (reply.time) ApplyServerTime(*reply.time);
    if (CheckStatusCodeSuccess(reply.code)) {
        item->status = QueueStatus::FINISHED;
        // The reply itself may change the frozen state, so this has to run before the flag is read
        // on the next line.
        ShouldFreezeRequests(reply.resources);
        if (GetRequestsFrozen() && !item->request.ignoreFrozenRequestsFlag) return;
        // Removed before the reply's resources are handled, so that a copy the reply brings is not
        // deleted again.
        if (item->dependantObject)
            if (auto id = item->dependantObject->GetObjectID()) m_serverCache->RemoveObject(*id);
        std::shared_ptr<ResponseObjectHandler> view = m_serverCache->CreateObjectHandler(reply.resources, *item);
        if (item->request.hitCacheSearch && item->request.hitCacheSearch->includeInServerResponse)
            view->SearchCache(item->request.hitCacheSearch.get(), item->request.helperCacheSearch);
        for (auto& cb : item->callbacks) {
            if (!cb.finished) continue;
            try {
                cb.finished(view);
            } catch (...) {
                engine::Log::Warning("Backend: a finished callback threw; the others still run");
            }
        }
        return;
    }
    BRCore::JsonObject error = ErrorTable(reply.code, reply.message);
    error.Set("resources", reply.resources);
    QueueItemError(item, error);
}

// Marks the item for another send or gives up on it. Forced retries ignore the limit but still
// count: after MAX_RETRIES forced ones, the next unforced failure ends the item. An item with a
// dependent object is repeated without limit.
void Server::RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool force) {
    if (force || item->numRetries < MAX_RETRIES || item->dependantObject) {
        item->status = QueueStatus::REPEAT;
        ++item->numRetries;
        return;
    }
    QueueItemError(item, ErrorTable(NETWORK_LOSS, "Max retries exceeded"));
}

// Closes the item before its callbacks run. Response timeouts do not come through here; Tick
// reports those with the status TIMEOUT.
void Server::QueueItemError(const std::shared_ptr<QueueItem>& item, const BRCore::JsonObject& error) {
    item->status = QueueStatus::ERROR;
    try {
        for (auto& cb : item->callbacks)
            if (cb.error) cb.error(error);
    } catch (...) {
        // What an error callback throws ends this reply's processing.
        engine::Log::Warning("Backend: an error callback threw");
    }
}

// Acts only when the app goes to the background. The snapshot is written first and synchronously,
// since the system may end a paused app without further notice.
void Server::DoOnApplicationPause(bool paused) {
    if (!paused) return;
    WriteOutCache();
    CheckQueue();
}

void Server::WriteOutCache() {
    if (m_serverCache) m_serverCache->WriteOutSerializeCache();
}

}  // namespace BRServer
