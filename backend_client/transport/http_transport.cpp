/*
 * Runs HTTP transfers on one curl multi handle without blocking the frame. Start sets up an easy
 * handle and queues a Transfer; OnInput drives all of them, marks those that completed or stalled,
 * and passes them on in finishing order. Finish writes the outcome into the request's Response
 * just before the request goes to the ResponseCallbackDispatcher. A Transfer marked done is no
 * longer attached to the multi handle, and the removal code relies on that.
 */
#include "backend_client/transport/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "backend_client/transport/http_request.h"
#include "backend_client/transport/response_callback_dispatcher.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace HTTP {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Runs once per process, however many engines create a transport.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A steady clock, so that a change of the system time cannot make a transfer look stalled. Only
// differences between two values mean anything.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

}  // namespace

// State of one transfer. Curl keeps pointers to this object, its body and its error buffer, so it
// lives behind a unique_ptr and its address stays fixed while the vector holding it grows or
// shrinks.
struct HttpTransport::Transfer {
    std::shared_ptr<Request> request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    std::string received;
    char errorText[CURL_ERROR_SIZE] = {};
    int64_t startFrame = 0;
    int64_t lastActivityMs = 0;
    // Copied from the settings at the start, so a later Configure leaves running transfers alone.
    int64_t stallTimeoutMs = 0;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    curl_off_t totalDown = -1;
    // Rank among finished transfers, counted from 1; 0 until done.
    uint64_t finishOrder = 0;
    bool done = false;
    bool timedOut = false;
    int result = CURLE_OK;

    // The easy handle goes first because it still refers to the header list.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->received.append(data, size * count);
        t->lastActivityMs = NowMs();
        // Curl treats any other count as a write error and ends the transfer.
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->lastActivityMs = NowMs();
        std::string_view line(data, size * count);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && t->request->response)
            t->request->response->headers.Add(line.substr(0, colon), line.substr(colon + 1));
        return size * count;
    }

    // Uploads move bytes without any callback of ours: count them as
    // activity too.
    static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(self);
        // Curl reports 0 while the size is unknown; totalDown then keeps its -1.
        if (dltotal > 0) t->totalDown = dltotal;
        // Curl also calls this when nothing moves, so only a changed byte count may renew the
        // activity time; otherwise a silent server would never time out.
        if (dlnow != t->lastDown || ulnow != t->lastUp) {
            t->lastDown = dlnow;
            t->lastUp = ulnow;
            t->lastActivityMs = NowMs();
        }
        return 0;
    }
};

HttpTransport::HttpTransport(engine::Engine& engine) : m_engine(engine) {
    GlobalInit();
    m_multi = curl_multi_init();
}

// Handles still running are detached first, then freed with their transfers, and the multi handle
// is closed last.
HttpTransport::~HttpTransport() {
    auto* multi = static_cast<CURLM*>(m_multi);
    for (auto& t : m_transfers)
        if (!t->done && t->easy) curl_multi_remove_handle(multi, t->easy);
    m_transfers.clear();
    if (multi) curl_multi_cleanup(multi);
}

size_t HttpTransport::InFlight() const { return m_transfers.size(); }

// Matches by address, not by content. The received count is the body alone, without headers.
std::optional<HttpTransport::Progress> HttpTransport::ProgressOf(const Request& request) const {
    for (const auto& t : m_transfers)
        if (t->request.get() == &request)
            return Progress{static_cast<int64_t>(t->received.size()), static_cast<int64_t>(t->totalDown)};
    return std::nullopt;
}

bool HttpTransport::Abort(const Request& request) {
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if ((*it)->request.get() != &request) continue;
        // A done transfer was already detached, or was never attached, so only a running one is
        // removed here.
        if (!(*it)->done && (*it)->easy && m_multi) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), (*it)->easy);
        m_transfers.erase(it);
        return true;
    }
    return false;
}

// Failures here are not reported to the caller: the Transfer is queued as done with
// CURLE_FAILED_INIT and takes the normal path through OnInput, so the callback has a single route.
void HttpTransport::Start(std::shared_ptr<Request> request) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = std::move(request);
    t.startFrame = m_engine.GetTime().FrameCount();
    t.lastActivityMs = NowMs();
    t.stallTimeoutMs = m_settings.stallTimeoutMs;
    if (!t.request->response) {
        t.request->response = std::make_shared<Response>();
        t.request->response->request = t.request.get();
    }
    t.easy = curl_easy_init();
    if (!t.easy || !m_multi) {
        // Cannot happen short of memory exhaustion; it still finishes as a
        // failed transfer, on the next frame like any other.
        t.done = true;
        t.finishOrder = ++m_finishCount;
        t.result = CURLE_FAILED_INIT;
        m_transfers.push_back(std::move(transfer));
        return;
    }
    CURL* e = t.easy;
    const std::string& method = t.request->method;
    curl_easy_setopt(e, CURLOPT_URL, t.request->uri.c_str());
    // Keeps other schemes that curl may support, such as file, from being reached through a
    // request's uri.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, m_settings.caFile.c_str());
    // The option is read as a long from a variable argument list, so the cast is needed where
    // int64_t is a different type.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Without this curl never calls OnProgress, and a long upload would count as stalled.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    // HEAD drops any body. A GET without one uses curl's default. Everything else is set up as a
    // POST, and CUSTOMREQUEST then changes the verb: a PUT without a body sends "PUT" with length
    // 0, and a GET with a body stays "GET".
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || t.request->m_bodyRaw) {
        if (t.request->m_bodyRaw) t.body.assign(t.request->m_bodyRaw->begin(), t.request->m_bodyRaw->end());
        // Curl does not copy these bytes, which is why they are held in the Transfer until it is
        // destroyed.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // No "Expect: 100-continue" round trip for small bodies.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    for (const std::string& line : t.request->headers.Lines())
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), e) != CURLM_OK) {
        t.done = true;
        t.finishOrder = ++m_finishCount;
        t.result = CURLE_FAILED_INIT;
    }
    m_transfers.push_back(std::move(transfer));
}

// An HTTP error is still a completed transfer: a 404 keeps its status and body and gets the
// message "HTTP 404". On a failed transfer the partial body is dropped, but headers that had
// already arrived stay in the Response.
void HttpTransport::Finish(Transfer& t, int result) {
    Response& response = *t.request->response;
    // A stalled transfer still has CURLE_OK as its result, so the flag has to be tested as well.
    if (result == CURLE_OK && !t.timedOut) {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        response.status = static_cast<int32_t>(code);
        response.Text = std::move(t.received);
        response.message = code >= 400 ? "HTTP " + std::to_string(code) : "OK";
    } else {
        response.status = 0;
        response.Text.clear();
        if (t.timedOut)
            response.message = "Timed out: nothing received for " + std::to_string(t.stallTimeoutMs) + " ms";
        else if (t.errorText[0])
            response.message = t.errorText;
        else
            response.message = curl_easy_strerror(static_cast<CURLcode>(result));
    }
}

void HttpTransport::OnInput(engine::Engine& engine) {
    auto* multi = static_cast<CURLM*>(m_multi);
    if (m_transfers.empty()) return;
    int running = 0;
    // Does the work that is ready and returns without waiting.
    if (multi) curl_multi_perform(multi, &running);
    while (CURLMsg* msg = multi ? curl_multi_info_read(multi, &running) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto& t : m_transfers) {
            if (t->easy == msg->easy_handle && !t->done) {
                t->done = true;
                t->finishOrder = ++m_finishCount;
                t->result = msg->data.result;
                curl_multi_remove_handle(multi, t->easy);
            }
        }
    }
    int64_t now = NowMs();
    for (auto& t : m_transfers) {
        // Time spent connecting counts too, as the clock starts in Start. With a limit of 30000
        // and the last activity at 1000, the transfer ends in the first step at 31000 or later; a
        // limit of 0 or less turns the check off.
        if (t->done || t->stallTimeoutMs <= 0 || now - t->lastActivityMs < t->stallTimeoutMs) continue;
        t->done = true;
        t->finishOrder = ++m_finishCount;
        t->timedOut = true;
        curl_multi_remove_handle(multi, t->easy);
    }
    // Hand over what finished, in the order it finished, but never in the
    // frame the transfer was started in.
    int64_t frame = engine.GetTime().FrameCount();
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        // A transfer that failed inside Start in frame 7 is already done, yet waits here until
        // frame 8.
        if ((*it)->done && frame > (*it)->startFrame) {
            finished.push_back(std::move(*it));
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    if (finished.empty()) return;
    // The list is in starting order, so a later request that finished sooner has to be moved
    // ahead.
    std::sort(finished.begin(), finished.end(),
              [](const auto& a, const auto& b) { return a->finishOrder < b->finishOrder; });
    ResponseCallbackDispatcher& dispatcher = ResponseCallbackDispatcher::Singleton(engine);
    for (auto& t : finished) {
        // Must precede the move below, since Finish reaches the Response through t->request. The
        // easy handle is freed when the finished list goes out of scope.
        Finish(*t, t->result);
        dispatcher.Enqueue(std::move(t->request));
    }
}

}  // namespace HTTP
