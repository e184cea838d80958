/*
 * Runs an HTTP or HTTPS server on a background thread and answers each request from state held in
 * one Impl object. A request is turned into a ReceivedRequest, its signature is checked, a
 * PeerReply is chosen for its endpoint, and the answer is built and recorded. Batch ingestion
 * takes a second route, which reads the body in chunks and collects events instead of changing
 * players. Server threads and the test's own calls share the state under one mutex, and a
 * condition variable announces new requests, releases and shutdown. Stop must end the server
 * thread before Impl goes away, which the destructor ensures.
 */
#include "tests/peers/backend_peer.h"
#include "tests/peers/ingestion_parser.h"


#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>

namespace peers {

using nlohmann::json;

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Each started group of 3 bytes becomes 4 characters, plus one byte for the terminating NUL that
// EVP_EncodeBlock writes. A 32-byte digest needs 4 * 11 + 1 = 45 bytes, and the resize then cuts
// the text to 44.
std::string Base64(const unsigned char* data, size_t size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The key is used as the text it is, not decoded from hex, so a key from RandomHex(32) enters the
// HMAC as 64 characters. Both sides must do the same or nothing verifies.
std::string Signature(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return Base64(digest, length);
}

// Gives two characters per byte, high half first, so RandomHex(4) is 8 characters long.
std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> data(bytes);
    RAND_bytes(data.data(), static_cast<int>(data.size()));
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : data) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The client's query escaping: letters, digits and ( ) * - . _ ~ stay, a
// space is "+", every other byte "%" and two lower-case hex digits.
std::string Escape(const std::string& text) {
    // Lower-case digits matter: Handle escapes a decoded value again and compares it with the
    // received text, so "%2F" counts as a mismatch where "%2f" does not.
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr("()*-._~", c)) out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An incomplete or non-hex "%" sequence is copied through unchanged instead of failing. "%41"
// becomes "A", while "%4" at the end of the text stays "%4".
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += text[i];
    }
    return out;
}

// Keeps empty parts and returns at least one, even for empty text, so callers may take the first
// element unchecked. "users/" gives "users" and an empty part, which makes two segments.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(by, start);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// With a repeated name the first value wins, and nullopt tells a missing name from an empty value.
std::optional<std::string> ReceivedRequest::Query(const std::string& name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v;
    return std::nullopt;
}

// The mutex guards the data members below; server and thread are set up by the constructor and
// used by Stop without it.
struct BackendPeer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    // Signalled for new requests, for releases and for stopping, so each waiter has to check its
    // own condition again after waking.
    mutable std::condition_variable changed;
    bool stopping = false;
    // A counter instead of a flag: a stalled request remembers the value it saw and waits for a
    // different one. A release therefore frees the requests already waiting, and one that stalls
    // later waits for the next release.
    uint64_t releaseGeneration = 0;
    std::deque<PeerReply> queued;
    PeerReply standing;
    std::string settingsDocument = R"({"object_id": "settings", "object_type": "game", "updated_on": 1})";
    int64_t clockOffsetMs = 0;
    std::string registrationCountry;
    int playerCount = 0;
    std::map<std::string, std::string> creationKeys;
    std::map<std::string, json> players;
    // One list for the whole peer, not one per player.
    std::vector<json> consents;
    std::vector<ReceivedRequest> received;
    std::vector<json> ingested;
    std::map<std::string, std::string> files;

    // Takes the oldest queued reply that fits and leaves the others in their order. With replies
    // queued for "users" and then for any endpoint, a "games-settings" request takes the second
    // and the "users" one keeps waiting. The caller must hold the mutex.
    PeerReply TakeReply(const std::string& endpoint) {
        for (auto it = queued.begin(); it != queued.end(); ++it) {
            if (it->endpoint.empty() || it->endpoint == endpoint) {
                PeerReply r = *it;
                queued.erase(it);
                return r;
            }
        }
        return standing;
    }

    // The inner reply is serialized first and then stored as a string, so a client has to parse
    // twice. Non-ASCII characters are escaped in both passes. It reads clockOffsetMs, so the
    // caller must hold the mutex.
    std::string Envelope(int code, const std::string& message, const json& resources) const {
        json reply = {{"status", {{"code", code}, {"message", message}}},
                      {"resources", resources},
                      {"time", NowMs() + clockOffsetMs}};
        json outer = {{"response", reply.dump(-1, ' ', true)}};
        return outer.dump(-1, ' ', true);
    }

    void Handle(const httplib::Request& req, httplib::Response& res);
    void Ingest(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void Answer(const PeerReply& reply, ReceivedRequest& record, const json& args, httplib::Response& res);
};

// Parsing is done on local data before the lock is taken; from the key lookup on, the lock is
// held, except while a stalled request waits.
void BackendPeer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest record;
    record.method = req.method;
    record.path = req.path.size() > 1 ? req.path.substr(1) : std::string{};
    // The raw target is used because the escaping check needs the query exactly as it was sent,
    // before any decoding.
    size_t q = req.target.find('?');
    if (q != std::string::npos) record.rawQuery = req.target.substr(q + 1);
    record.body = req.body;
    record.contentType = req.get_header_value("Content-Type");
    if (!record.rawQuery.empty()) {
        for (const std::string& pair : Split(record.rawQuery, '&')) {
            size_t eq = pair.find('=');
            std::string rawName = pair.substr(0, eq);
            std::string rawValue = eq == std::string::npos ? std::string{} : pair.substr(eq + 1);
            std::string name = Unescape(rawName), value = Unescape(rawValue);
            // Decoding and escaping again must give back the same text. A space sent as "%20"
            // decodes correctly but escapes to "+", so the flag is cleared.
            if (Escape(name) != rawName || Escape(value) != rawValue) record.queryEscapedExactly = false;
            record.query.emplace_back(name, value);
        }
    }

    // Both request styles end up as one JSON object, so the later steps need not know where a
    // field came from. If a query repeats a name, the last value stays in the payload, although
    // record.query keeps them all.
    json payload = json::object();
    if (req.method == "GET" || req.method == "HEAD") {
        for (const auto& [k, v] : record.query) payload[k] = v;
    } else {
        // Parsing without exceptions gives a discarded value for bad text. It is not an object, so
        // the payload stays empty and the request is still recorded and answered.
        json parsed = json::parse(req.body, nullptr, false);
        if (parsed.is_object()) payload = parsed;
        // The player named in the query replaces one named in the body.
        if (auto id = record.Query("auth_player_id")) payload["auth_player_id"] = *id;
    }
    record.payloadJson = payload.dump();
    if (payload.contains("request_data") && payload["request_data"].is_string())
        record.requestData = payload["request_data"].get<std::string>();
    if (payload.contains("auth_player_id") && payload["auth_player_id"].is_string())
        record.authPlayerId = payload["auth_player_id"].get<std::string>();
    json requestData = json::parse(record.requestData, nullptr, false);
    // The value of "args" may be of any JSON type, so later code checks is_object before looking
    // inside.
    json args = requestData.is_object() && requestData.contains("args") ? requestData["args"] : json::object();

    // Held to the end of the method, because the key lookup, the choice of reply, the answer and
    // the record all touch shared state.
    std::unique_lock lock(mutex);
    if (payload.contains("request_data_hash") && payload["request_data_hash"].is_string()) {
        record.hadSignature = true;
        auto key = creationKeys.find(record.authPlayerId);
        // The HMAC covers the request_data text as received. Serializing the parsed JSON again
        // could change spacing or key order and break the match. An unknown player simply counts
        // as not valid.
        record.signatureValid =
            key != creationKeys.end() && Signature(key->second, record.requestData) == payload["request_data_hash"];
    }

    std::string endpoint = Split(record.path, '/').front();
    PeerReply reply = TakeReply(endpoint);
    if (reply.kind == PeerReply::Kind::Stall) {
        // Recorded before the wait, so that WaitForRequests can see a request that has no answer
        // yet; its answeredStatus is still 0.
        received.push_back(record);
        changed.notify_all();
        uint64_t generation = releaseGeneration;
        // The wait gives up the mutex, so other requests and the test's calls go on meanwhile.
        changed.wait(lock, [&] { return stopping || releaseGeneration != generation; });
        if (stopping) {
            res.status = 503;
            return;
        }
        // A released request gets a plain Normal reply; other switches set on the stalling reply
        // do not carry over.
        reply = PeerReply{};
        Answer(reply, received.back(), args, res);
        return;
    }
    Answer(reply, record, args, res);
    // Stored after Answer has filled in answeredStatus, since the list keeps a copy.
    received.push_back(record);
    changed.notify_all();
}

// Forced replies come first, then served files, then the signature checks, and last the endpoints.
// A forced error therefore needs no valid signature. It reads and changes players, keys and
// consents, so the caller must hold the mutex.
void BackendPeer::Impl::Answer(const PeerReply& reply, ReceivedRequest& record, const json& args,
                               httplib::Response& res) {
    auto send = [&](int http, const std::string& body) {
        res.status = http;
        res.set_content(body, "application/json");
        record.answeredStatus = http;
    };
    auto error = [&](int code, const std::string& message) { send(code, Envelope(code, message, json::object())); };
    switch (reply.kind) {
        case PeerReply::Kind::Drop:
            record.answeredStatus = 0;
            // The headers announce 64 bytes, and the provider returns false without writing any,
            // which makes the library break off the response.
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        case PeerReply::Kind::Status:
            return send(reply.status, Envelope(reply.status, reply.message, json::object()));
        case PeerReply::Kind::FrontError:
            return send(reply.status, json{{"message", reply.message}, {"status", reply.status}}.dump());
        case PeerReply::Kind::NonJson:
            return send(reply.status, "<html><body>Bad gateway</body></html>");
        case PeerReply::Kind::Stall:
        case PeerReply::Kind::Normal:
            break;
    }

    // Looked up before the signature checks, so a file can be fetched without signing, and a file
    // stored under an endpoint's path takes its place for GET.
    if (auto file = files.find(record.path); file != files.end() && record.method == "GET") {
        res.status = 200;
        res.set_content(file->second, "application/octet-stream");
        record.answeredStatus = 200;
        return;
    }
    std::vector<std::string> segments = Split(record.path, '/');
    const std::string& endpoint = segments[0];
    bool named = !record.authPlayerId.empty();
    // A signature that was sent must verify even when no player is named; a request with neither a
    // player nor a signature goes on, as registration needs.
    if (record.hadSignature && !record.signatureValid) return error(401, "Signature does not match");
    if (named && !record.hadSignature) return error(401, "Request is not signed");
    if (named && !creationKeys.count(record.authPlayerId)) return error(401, "Unknown player");

    json extra = json::object();
    if (reply.freezeRequests) extra["freeze_requests"] = true;
    if (reply.segmentIds) extra["segment_ids"] = *reply.segmentIds;
    // Wraps one document in the short or the full form. It captures extra by reference and may add
    // the creation key to it, so extra_data is attached last.
    auto resources = [&](const std::string& id, const json& doc, const std::string& creationKey) {
        json r;
        if (reply.shortForm) {
            r = {{"object_id", id}, {id, doc}};
        } else {
            r = {{"hits", {{id, doc}}}, {"order", json::array({id})}, {"helper_objects", json::object()}};
        }
        if (!creationKey.empty()) {
            if (reply.creationKeyInExtraData) extra["creation_key"] = creationKey;
            else r["creation_key"] = creationKey;
        }
        if (!extra.empty()) r["extra_data"] = extra;
        return r;
    };

    int64_t now = NowMs() + clockOffsetMs;
    if (endpoint == "users" && record.method == "POST" && segments.size() == 1) {
        // The counter keeps ids distinct within one peer, and the random part makes them differ
        // between runs. The first is "player-1-" followed by 8 hex digits.
        std::string id = "player-" + std::to_string(++playerCount) + "-" + RandomHex(4);
        std::string key = RandomHex(32);
        json doc = {{"object_id", id},       {"object_type", "player"}, {"created_on", now},
                    {"updated_on", now},     {"status", "active"},      {"player_type", "regular_player"},
                    {"record_analytics", true}};
        if (args.is_object())
            for (const char* k : {"vendor_id", "advertising_id", "country"})
                if (args.contains(k)) doc[k] = args[k];
        // Set after the copy from args, so a configured country replaces the one the client sent.
        if (!registrationCountry.empty()) doc["country"] = registrationCountry;
        // Key and document are stored together: later requests need the key to verify and the
        // document to be answered.
        creationKeys[id] = key;
        players[id] = doc;
        return send(201, Envelope(201, "Created", resources(id, doc, key)));
    }
    if (endpoint == "users" && segments.size() == 2) {
        // A valid signature proves who is asking, not that the path is theirs, so one player
        // asking for another's document gets 403.
        if (!named || record.authPlayerId != segments[1]) return error(403, "Not this player");
        auto it = players.find(segments[1]);
        if (it == players.end()) return error(404, "No such player");
        // The player's consent history comes along once there is one.
        auto withConsent = [&](json r) {
            if (consents.empty()) return r;
            const std::string id = "consent-" + it->first;
            json doc = {{"object_id", id}, {"object_type", "gdpr_consent_record"}, {"consents", consents}};
            // The short form has no helper_objects, so it is created there before the consent
            // record is added.
            if (!r.contains("helper_objects")) r["helper_objects"] = json::object();
            r["helper_objects"][id] = doc;
            return r;
        };
        if (record.method == "PUT") {
            // Merges primitive values, null included, into the stored document; nested objects and
            // arrays are skipped. Fields not mentioned keep their values.
            if (args.is_object())
                for (auto& [k, v] : args.items())
                    if (v.is_primitive()) it->second[k] = v;
            // Comes after the merge, so an "updated_on" sent by the client does not last.
            it->second["updated_on"] = now;
            // The two codes differ on purpose of the protocol: HTTP says 200 while the status
            // inside the envelope says 203.
            return send(200, Envelope(203, "Updated", withConsent(resources(it->first, it->second, ""))));
        }
        return send(200, Envelope(200, "OK", withConsent(resources(it->first, it->second, ""))));
    }
    if (endpoint == "games-settings" && record.method == "GET") {
        // The text is parsed for each request. If it is not a JSON object, the reply still holds a
        // document with just the two fields added below.
        json doc = json::parse(settingsDocument, nullptr, false);
        if (!doc.is_object()) doc = json::object();
        doc["object_type"] = "game";
        if (!doc.contains("object_id")) doc["object_id"] = "settings";
        json r;
        if (reply.shortForm) r = {{"settings", doc}};
        else r = {{"hits", {{"settings", doc}}}, {"order", json::array({"settings"})}, {"helper_objects", json::object()}};
        if (!extra.empty()) r["extra_data"] = extra;
        return send(200, Envelope(200, "OK", r));
    }
    if (endpoint == "gdpr" && segments.size() == 2 && segments[1] == "consent" && record.method == "PUT") {
        // The general checks let a request without a player through, so this endpoint has to ask
        // for one itself.
        if (!named) return error(401, "Request is not signed");
        // The client's consent update names its elements "consent_list".
        for (const char* list : {"consent_list", "consents"})
            if (args.is_object() && args.contains(list) && args[list].is_array())
                for (const json& c : args[list]) consents.push_back(c);
        // The id has the same form as in withConsent above, so a client sees one record by either
        // way. The list is the whole history, not just the elements of this request.
        json doc = {{"object_id", "consent-" + record.authPlayerId},
                    {"object_type", "gdpr_consent_record"},
                    {"updated_on", now},
                    {"consents", consents}};
        return send(200, Envelope(200, "OK", resources(doc["object_id"], doc, "")));
    }
    if (endpoint == "analytics" && record.method == "POST") return send(200, "{}");
    return error(404, "No such resource");
}

// Receives the body through a reader and parses it before locking, so a slow upload does not hold
// up other requests.
void BackendPeer::Impl::Ingest(const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    ReceivedRequest record;
    record.method = req.method;
    record.path = req.path.size() > 1 ? req.path.substr(1) : std::string{};
    record.contentType = req.get_header_value("Content-Type");
    IngestionParser parser;
    reader([&](const char* data, size_t size) {
        record.body.append(data, size);
        parser.Feed(data, size);
        // Reading goes on after a malformed part, so the record holds the body in full.
        return true;
    });
    bool wellFormed = parser.Finish();
    std::lock_guard lock(mutex);
    PeerReply reply = TakeReply(Split(record.path, '/').front());
    auto send = [&](int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "application/json");
        record.answeredStatus = status;
    };
    // Forced answers are tried before the batch is judged, and their events are not kept, even
    // when the batch is well formed.
    if (reply.kind == PeerReply::Kind::Status || reply.kind == PeerReply::Kind::NonJson) {
        send(reply.status, json{{"message", reply.message}}.dump());
    } else if (reply.kind == PeerReply::Kind::Drop) {
        record.answeredStatus = 0;
        res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
    } else if (!wellFormed) {
        send(400, json{{"message", "malformed batch"}}.dump());
    } else {
        // Events are added after the whole body passed. Two good objects followed by a broken
        // third leave nothing in the list, and the answer is 400.
        for (const json& e : parser.Events()) ingested.push_back(e);
        send(200, json{{"accepted", parser.Events().size()}}.dump());
    }
    // Moved from last, because send writes answeredStatus into this record.
    received.push_back(std::move(record));
    changed.notify_all();
}

BackendPeer::BackendPeer() : BackendPeer(Options{}) {}

// On failure it returns early with m_port still 0, which is how Running reports it; nothing is
// thrown for a port that cannot be bound.
BackendPeer::BackendPeer(Options options) : m_impl(std::make_unique<Impl>()), m_https(options.https) {
    if (options.https)
        m_impl->server = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    else
        m_impl->server = std::make_unique<httplib::Server>();
    if (!m_impl->server->is_valid()) return;
    // The handlers keep this plain pointer, which stays valid because the destructor joins the
    // server thread before Impl is destroyed.
    Impl* impl = m_impl.get();
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->Handle(req, res); };
    m_impl->server->Get(".*", handler);
    // The overload with a ContentReader hands over the body in pieces; the plain handlers below
    // get it already read into req.body.
    m_impl->server->Post("/brelvo-uat-events(/.*)?",
                         [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                             impl->Ingest(req, res, reader);
                         });
    m_impl->server->Post(".*", handler);
    m_impl->server->Put(".*", handler);
    m_impl->server->Delete(".*", handler);
    if (options.port > 0) {
        if (!m_impl->server->bind_to_port("127.0.0.1", options.port)) return;
        m_port = options.port;
    } else {
        int port = m_impl->server->bind_to_any_port("127.0.0.1");
        if (port <= 0) return;
        m_port = port;
    }
    // Binding is done before the thread starts, so the port is known and failures are seen here.
    // The wait below is limited to 5000 sleeps of 1 ms, roughly five seconds or more.
    m_impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // Stop() does nothing to a server that is not listening yet; wait for it.
    for (int i = 0; i < 5000 && !m_impl->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

BackendPeer::~BackendPeer() { Stop(); }

std::string BackendPeer::BaseUrl() const {
    return std::string(m_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/";
}

// Stalled handlers must be woken before the join, because the server waits for its running
// handlers and would otherwise hang. The lock is released first, since those handlers need it to
// finish. A second call, or one after a failed start, finds no thread to join.
void BackendPeer::Stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->changed.notify_all();
    if (m_impl->server) m_impl->server->stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

void BackendPeer::QueueReply(PeerReply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->queued.push_back(std::move(reply));
}

void BackendPeer::SetDefaultReply(PeerReply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->standing = std::move(reply);
}

void BackendPeer::ServeFile(const std::string& path, std::string bytes) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->files[path] = std::move(bytes);
}

// Requests that stall after this call are not affected.
void BackendPeer::ReleaseStalled() {
    {
        std::lock_guard lock(m_impl->mutex);
        ++m_impl->releaseGeneration;
    }
    m_impl->changed.notify_all();
}

// The text is not checked here; parsing happens when the settings are requested.
void BackendPeer::SetSettingsDocument(std::string text) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->settingsDocument = std::move(text);
}

// Also shifts the "created_on" and "updated_on" values written from then on; stored ones stay as
// they are.
void BackendPeer::SetClockOffsetMs(int64_t offset) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->clockOffsetMs = offset;
}

void BackendPeer::SetRegistrationCountry(std::string country) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->registrationCountry = std::move(country);
}

// Fills both maps, as registration does, and replaces the key and document of an id already there.
void BackendPeer::AddPlayer(const std::string& id, const std::string& creationKey) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->creationKeys[id] = creationKey;
    m_impl->players[id] = {{"object_id", id}, {"object_type", "player"}, {"updated_on", 1}};
}

std::optional<std::string> BackendPeer::CreationKeyOf(const std::string& id) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->creationKeys.find(id);
    if (it == m_impl->creationKeys.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> BackendPeer::PlayerDocument(const std::string& id) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->players.find(id);
    if (it == m_impl->players.end()) return std::nullopt;
    return it->second.dump();
}

std::vector<std::string> BackendPeer::ConsentElements() const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::string> out;
    for (const json& c : m_impl->consents) out.push_back(c.dump());
    return out;
}

// Returns a copy taken under the lock, so a request that is still stalled keeps answeredStatus 0
// in it even after its release.
std::vector<ReceivedRequest> BackendPeer::Received() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}

std::vector<json> BackendPeer::IngestedEvents() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->ingested;
}

size_t BackendPeer::ReceivedCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received.size();
}

// Counts from the peer's start, not from this call: to wait for one more after 3, pass 4. Returns
// at once if the count is already reached, and false if the time runs out first.
bool BackendPeer::WaitForRequests(size_t count, int64_t timeoutMs) const {
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return m_impl->received.size() >= count; });
}

}  // namespace peers
