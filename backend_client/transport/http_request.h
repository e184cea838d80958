#pragma once
// HTTP::Request and HTTP::Response: one transfer to send through the
// transport and what came back.
//
// A request is sent once (Send) and its completion callback runs on the main
// thread from the dispatcher's per-frame step, never from inside Send and
// never in the frame it was sent in. The transport never fails a send: a
// transfer that could not connect, was refused, timed out or failed its
// certificate check finishes with status 0, an empty text and the error in
// `message`.
//
// Header names are kept lower-cased and trimmed, values trimmed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core_framework/json/json_value.h"

namespace engine {
class Engine;
}

namespace HTTP {

class Request;

// Ordered name -> values, shared by requests and responses.
class HeaderTable {
public:
    void Add(std::string_view name, std::string_view value);
    void Set(std::string_view name, std::string_view value);
    std::string Get(std::string_view name) const;
    // "name: value", one per value, names in insertion order.
    std::vector<std::string> Lines() const;
    // The name's values; an empty list is created for a missing name.
    std::vector<std::string>& Values(std::string_view name);
    const std::vector<std::pair<std::string, std::vector<std::string>>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> m_entries;
};

class Response {
public:
    Request* request = nullptr;
    HeaderTable headers;

    int32_t status = 0;    // the response code; 0 when no answer came
    std::string Text;      // the body as UTF-8
    std::string message = "OK";  // the transfer's error text, "OK" when none

    std::string GetHeader(std::string_view name) const { return headers.Get(name); }
    std::vector<std::string> GetHeaders() const { return headers.Lines(); }
    std::vector<std::string>& GetHeaders(std::string_view name) { return headers.Values(name); }
};

class Request : public std::enable_shared_from_this<Request> {
public:
    using Callback = std::function<void(Request&)>;

    Request(std::string method, std::string uri);
    Request(std::string method, std::string uri, bool useCache);
    // Body: the table's JSON text, as "application/json".
    Request(std::string method, std::string uri, const BRCore::JsonObject& table);
    // Body: the text, as "application/json".
    Request(std::string method, std::string uri, std::string text);
    Request(std::string method, std::string uri, const char* text) : Request(std::move(method), std::move(uri), std::string(text ? text : "")) {}
    virtual ~Request() = default;

    void AddHeader(std::string_view name, std::string_view value) { headers.Add(name, value); }
    void SetHeader(std::string_view name, std::string_view value) { headers.Set(name, value); }
    std::string GetHeader(std::string_view name) const { return headers.Get(name); }
    std::vector<std::string> GetHeaders() const { return headers.Lines(); }
    std::vector<std::string>& GetHeaders(std::string_view name) { return headers.Values(name); }

    // Starts the transfer on the engine's transport. The request must be
    // owned by a shared_ptr; the transport keeps it until the callback ran.
    virtual void Send(engine::Engine& engine, Callback callback);

    std::optional<std::vector<uint8_t>> m_bodyRaw;  // nullopt: no body
    std::string method = "GET";
    std::string uri;
    std::shared_ptr<Response> response;
    bool useCache = false;
    HeaderTable headers;
    Callback completedCallback;
};

}  // namespace HTTP
