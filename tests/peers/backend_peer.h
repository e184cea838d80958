#pragma once
// BackendPeer: a loopback stand-in for the Velmo backend, on cpp-httplib,
// for tests and `scripts/play --backend local`. It listens on 127.0.0.1 on
// an ephemeral port, over plain HTTP or HTTPS (with a certificate the caller
// gives it), and speaks the protocol as a server would:
//
//   POST users               registration: a new player id and creation key
//   GET  users/<id>          the player document (signed)
//   PUT  users/<id>          updates the player document (signed)
//   GET  games-settings      the settings document
//   PUT  gdpr/consent        stores the consent elements (signed)
//   POST analytics           the analytics ingestion address (not the backend protocol)
//   POST brelvo-uat-events   the analytics batch ingestion: JSON objects back to back,
//                            read as they arrive (IngestionParser); 200 with the count,
//                            400 for a malformed batch, or what a queued reply says
//   GET  <served file>       the bytes given to ServeFile (not the backend protocol)
//
// GET requests carry the payload in the query, others in the JSON body with
// "?auth_player_id=" in the query. A request that names a player must carry
// "request_data_hash" = Base64(HMAC-SHA256(creation key, request_data)); one
// that does not verify gets 401. Replies come in the {"response": "<json>"}
// envelope with "status", "resources" and "time".
//
// Switches (Reply) change how the next requests are answered: queued ones
// first, one per request, then the standing default.
//
// Everything it received is recorded, raw query included, with whether the
// query was escaped exactly as the client must escape it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace peers {

struct PeerReply {
    enum class Kind {
        Normal,
        Drop,        // headers promise a body, then the connection closes (the client sees status 0)
        Stall,       // never answers until released or stopped
        Status,      // HTTP status `status`, with a reply of that code in the envelope
        FrontError,  // {"message": message, "status": status} in front of the service
        NonJson,     // a body that is not JSON, HTTP status `status`
    };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string message;
    // For Normal replies:
    bool freezeRequests = false;                    // "freeze_requests" in extra_data
    std::optional<std::vector<std::string>> segmentIds;  // "segment_ids" in extra_data
    bool creationKeyInExtraData = false;            // the registration key in extra_data instead
    bool shortForm = false;                         // {"object_id": id, id: doc} or {"settings": doc}
    // Only this endpoint ("users", "games-settings", ...; empty: any).
    std::string endpoint;
};

struct ReceivedRequest {
    std::string method;
    std::string path;      // without the leading "/" and without query
    std::string rawQuery;  // as received
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    bool queryEscapedExactly = true;
    std::string body;
    std::string contentType;
    std::string requestData;  // the "request_data" text
    std::string authPlayerId;
    bool hadSignature = false;
    bool signatureValid = false;
    std::string payloadJson;  // the whole payload as received (query or body), as JSON
    int answeredStatus = 0;

    std::optional<std::string> Query(const std::string& name) const;
};

class BackendPeer {
public:
    struct Options {
        bool https = false;
        std::filesystem::path certFile;
        std::filesystem::path keyFile;
        int port = 0;  // 0: an ephemeral port
    };

    BackendPeer();
    explicit BackendPeer(Options options);
    ~BackendPeer();
    BackendPeer(const BackendPeer&) = delete;
    BackendPeer& operator=(const BackendPeer&) = delete;

    bool Running() const { return m_port > 0; }
    int Port() const { return m_port; }
    // "http(s)://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    void Stop();

    void QueueReply(PeerReply reply);
    void SetDefaultReply(PeerReply reply);
    void ReleaseStalled();

    // The settings document, as JSON text (its "object_type" is set to "game").
    void SetSettingsDocument(std::string json);
    // Added to every reply's "time": server clock minus this machine's.
    void SetClockOffsetMs(int64_t offset);
    // The "country" a registration's player document gets, as a backend
    // tells it from the caller's address; empty (the default): none.
    void SetRegistrationCountry(std::string country);
    // A player the peer already knows.
    void AddPlayer(const std::string& id, const std::string& creationKey);
    std::optional<std::string> CreationKeyOf(const std::string& id) const;
    std::optional<std::string> PlayerDocument(const std::string& id) const;  // JSON text
    // Every consent element received, as JSON texts; once there is one, the
    // replies about a player carry them as its "gdpr_consent_record" helper.
    std::vector<std::string> ConsentElements() const;

    // Answers GET <path> (no leading "/") with these bytes, as a file
    // server would, outside the backend protocol; queued replies for its
    // first segment (Stall, Drop, Status) still apply first.
    void ServeFile(const std::string& path, std::string bytes);

    std::vector<ReceivedRequest> Received() const;
    // Every analytics event of the batches the ingestion endpoint accepted, in arrival order.
    std::vector<nlohmann::json> IngestedEvents() const;
    size_t ReceivedCount() const;
    // Blocks until `count` requests arrived or `timeoutMs` passed.
    bool WaitForRequests(size_t count, int64_t timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
    bool m_https = false;
};

}  // namespace peers
