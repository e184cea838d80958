/*
 * Builds requests and keeps the header table that requests and responses share. Names pass through
 * NameKey on every store and lookup, so "Content-Type" and "content-type " meet in one entry. Send
 * attaches a fresh Response and the callback before it gives the request to the HttpTransport,
 * which fills that Response as data arrives.
 */
#include "backend_client/transport/http_request.h"

#include <algorithm>
#include <cctype>

#include "backend_client/transport/http_transport.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"

namespace HTTP {

namespace {

// Also strips the line break that ends a received header line: " a b\r\n" gives "a b". The casts
// matter because isspace is undefined for negative char values.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string NameKey(std::string_view name) {
    std::string key = Trim(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void HeaderTable::Add(std::string_view name, std::string_view value) { Values(name).push_back(Trim(value)); }

// Replaces all earlier values but keeps the name's place in the order.
void HeaderTable::Set(std::string_view name, std::string_view value) {
    std::vector<std::string>& values = Values(name);
    values.clear();
    values.push_back(Trim(value));
}

// Returns the first value only and, unlike Values, adds no entry for a missing name.
std::string HeaderTable::Get(std::string_view name) const {
    std::string key = NameKey(name);
    for (const auto& [n, values] : m_entries)
        if (n == key) return values.empty() ? std::string{} : values.front();
    return {};
}

std::vector<std::string> HeaderTable::Lines() const {
    std::vector<std::string> lines;
    for (const auto& [n, values] : m_entries)
        for (const std::string& v : values) lines.push_back(n + ": " + v);
    return lines;
}

// A new name may reallocate the table, so a returned reference holds only until the next name is
// added.
std::vector<std::string>& HeaderTable::Values(std::string_view name) {
    std::string key = NameKey(name);
    for (auto& [n, values] : m_entries)
        if (n == key) return values;
    m_entries.emplace_back(std::move(key), std::vector<std::string>{});
    return m_entries.back().second;
}

Request::Request(std::string method_, std::string uri_) : method(std::move(method_)), uri(std::move(uri_)) {}

Request::Request(std::string method_, std::string uri_, bool useCache_)
    : method(std::move(method_)), uri(std::move(uri_)), useCache(useCache_) {}

// A table that cannot be encoded is sent as "{}".
Request::Request(std::string method_, std::string uri_, const BRCore::JsonObject& table)
    : method(std::move(method_)), uri(std::move(uri_)) {
    m_bodyRaw = Bytes(JSON::JsonEncode(BRCore::JsonValue(table)).value_or("{}"));
    SetHeader("Content-Type", "application/json");
}

Request::Request(std::string method_, std::string uri_, std::string text)
    : method(std::move(method_)), uri(std::move(uri_)) {
    m_bodyRaw = Bytes(text);
    SetHeader("Content-Type", "application/json");
}

// Throws std::bad_weak_ptr when no shared_ptr owns the request. The Response points back with a
// plain pointer, since a shared one would form a cycle.
void Request::Send(engine::Engine& engine, Callback callback) {
    completedCallback = std::move(callback);
    response = std::make_shared<Response>();
    response->request = this;
    engine.GetSubsystem<HttpTransport>().Start(shared_from_this());
}

}  // namespace HTTP
