#pragma once
// HttpTransport: the engine's HTTP client, on libcurl's multi interface.
// One per engine (a subsystem); it pumps every transfer once per frame at
// the start of the frame, on the main thread, and hands finished requests to
// the ResponseCallbackDispatcher, which calls their callbacks in its update.
// A request sent in frame F is answered in frame F+1 at the earliest.
//
// Certificates are always checked (peer and host name). `caFile`, when set,
// is the set of certificates trusted in place of the system's (for a test
// server or a local backend); it never turns the check off.
//
// Two time-outs keep a hung transfer from staying in flight for ever: the
// connect time-out, and the stall time-out, which ends a transfer when no
// byte has moved for that long (a server that accepts and never answers).
// Either finishes the transfer like a failed connection: status 0, empty
// text, the reason in `message`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {
class Engine;
}

namespace HTTP {

class Request;

struct TransportSettings {
    std::string caFile;
    int64_t connectTimeoutMs = 10000;
    int64_t stallTimeoutMs = 30000;
};

class HttpTransport final : public engine::Subsystem {
public:
    explicit HttpTransport(engine::Engine& engine);
    ~HttpTransport() override;

    // For transfers started from now on.
    void Configure(TransportSettings settings) { m_settings = std::move(settings); }
    const TransportSettings& Settings() const { return m_settings; }

    // Starts the transfer; the request is kept until its callback has run.
    void Start(std::shared_ptr<Request> request);
    size_t InFlight() const;
    // Bytes received so far and the size the server announced (-1 while
    // unknown), for a transfer in flight; nullopt once it was handed over.
    struct Progress {
        int64_t received = 0;
        int64_t expected = -1;
    };
    std::optional<Progress> ProgressOf(const Request& request) const;
    // Ends a transfer in flight at once; its callback never runs. False when
    // the request is not in flight (finished, handed over or never sent).
    bool Abort(const Request& request);

    void OnInput(engine::Engine& engine) override;

private:
    struct Transfer;
    void Finish(Transfer& transfer, int result);

    engine::Engine& m_engine;
    TransportSettings m_settings;
    void* m_multi = nullptr;  // CURLM
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    uint64_t m_finishCount = 0;
};

}  // namespace HTTP
