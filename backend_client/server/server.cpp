/*
 * Prepares what a backend request sends, and keeps the install's identity, the chosen environment
 * and the offset to the server's clock. InitialiseAuthentication picks the base address and loads
 * or creates the install id, and the addresses and payloads built later rest on both.
 * PrepareBackendSend then combines the address with the payload from CreateAuthPayload, which
 * signs the request data once a creation key is known. Replies feed back through ApplyServerTime,
 * ShouldFreezeRequests and ProcessRedirect.
 */
#include "backend_client/server/server.h"

#include <cstring>
#include <limits>

#include "backend_client/server/server_cache.h"
#include "backend_client/server/server_queue_ticker.h"
#include "backend_client/transport/http_transport.h"
#include "core_framework/json/json.h"
#include "core_framework/utilities/application.h"
#include "core_framework/utilities/crypto.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/crypto.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRServer {

Server::Server(engine::Engine& engine, engine::PreferenceStore& preferences, BackendSettings settings)
    : m_engine(engine), m_preferences(preferences), m_settings(std::move(settings)) {
    // Starts from the transport's current settings, so that only the CA file changes.
    HTTP::TransportSettings transport = m_engine.GetSubsystem<HTTP::HttpTransport>().Settings();
    transport.caFile = m_settings.caFile;
    m_engine.GetSubsystem<HTTP::HttpTransport>().Configure(transport);
}

Server::~Server() {
    // The ticker may already be gone. It is detached before it is destroyed, so it holds no
    // pointer to this server if it lingers.
    if (ServerQueueTicker* ticker = m_ticker.Get()) {
        ticker->Attach(nullptr);
        m_engine.Destroy(ticker->GetObject());
    }
}

void Server::InitialiseAuthentication() {
    int stored = m_preferences.GetInt(KEY_ENVIRONMENT, 0);
    // 0 doubles as "nothing stored": LIVE is then chosen and saved at once.
    if (stored == 0) {
        stored = static_cast<int>(ServerEnviromentID::LIVE);
        m_preferences.SetInt(KEY_ENVIRONMENT, stored);
        m_preferences.Save();
    }
    // Any other stored value is kept and addresses the test backend.
    m_currentEnviroment = static_cast<ServerEnviromentID>(stored);
    SetURLForEnviroment();
    m_authDetails.LoadFromPlayerPreferences(m_preferences);
    if (m_authDetails.authInstallId.empty()) NewInstall();
}

void Server::SetURLForEnviroment() {
    m_baseURI = IsCurrentEnvironmentLive() ? m_settings.liveBaseUrl : m_settings.testBaseUrl;
}

// An empty object or action is left out together with its slash. With endpoint e, object o and no
// action, the result is the base address followed by e/o. The endpoint is not escaped, the other
// two are.
std::string Server::CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                        const std::string& action) const {
    std::string uri = m_baseURI + endpoint;
    if (!serverObject.empty()) uri += "/" + WireProtocol::EscapePathSegment(serverObject);
    if (!action.empty()) uri += "/" + WireProtocol::EscapePathSegment(action);
    return uri;
}

std::string Server::BackendAddress(const Request& request) const {
    return CreateAuthURLPrefix(request.endpoint, request.uriObject, request.action);
}

// Moves one step, LIVE to UAT or UAT to STAGING; any other environment stays. The choice is saved,
// so the next start begins from it.
void Server::ProcessRedirect() {
    if (m_currentEnviroment == ServerEnviromentID::LIVE) m_currentEnviroment = ServerEnviromentID::UAT;
    else if (m_currentEnviroment == ServerEnviromentID::UAT) m_currentEnviroment = ServerEnviromentID::STAGING;
    m_preferences.SetInt(KEY_ENVIRONMENT, static_cast<int>(m_currentEnviroment));
    m_preferences.Save();
    SetURLForEnviroment();
}

BRCore::JsonObject Server::CreateAuthPayload(Request& request, const std::string& uri) {
    request.requestData.uri = uri;
    BRCore::JsonObject data;
    data.Set("args", request.requestData.args);
    data.Set("time", request.requestData.time);
    data.Set("uri", uri);
    // Encoded once, because the text that is signed must be the very text sent as request_data.
    std::string dataText = JSON::JsonEncode(BRCore::JsonValue(std::move(data))).value_or("{}");

    BRCore::JsonObject payload;
    payload.Set("install_id", m_authDetails.authInstallId);
    payload.Set("game_id", GAME_ID);
    payload.Set("game_edition_id", m_authDetails.authGameEditionId);
    payload.Set("game_edition_version", BRCore::Application::GetApplicationVersion());
    payload.Set("auth_resource_variant", m_authDetails.authResourceVariant);
    payload.Set("utc_offset", request.utcOffset);
    // Without a creation key, or with an empty HMAC result, the hash stays unset and is left out
    // of the payload, so a later send tries again.
    if (!request.requestHash && !m_authDetails.authCreationKey.empty()) {
        std::string hash = BRCore::Crypto::GetHMAC(m_authDetails.authCreationKey, dataText);
        if (!hash.empty()) request.requestHash = std::move(hash);
    }
    payload.Set("request_data", std::move(dataText));
    if (request.requestHash) payload.Set("request_data_hash", *request.requestHash);
    if (!m_authDetails.authPlayerId.empty()) payload.Set("auth_player_id", m_authDetails.authPlayerId);
    return payload;
}

Server::PreparedSend Server::PrepareBackendSend(Request& request) {
    std::string uri = BackendAddress(request);
    BRCore::JsonObject payload = CreateAuthPayload(request, uri);
    // Merged last, so these members are set over authentication fields of the same name.
    if (request.unAuthPayload)
        for (const BRCore::JsonMember& member : *request.unAuthPayload) payload.Set(member.key, member.value);
    PreparedSend out;
    out.method = request.doHeadRequest ? "HEAD" : request.method;
    // Tests the request's own method, not out.method, so a HEAD made from a GET still carries the
    // full query.
    if (request.method == "GET") {
        out.address = uri + "?" + SerializePayload(payload);
    } else {
        out.address = uri;
        // In the query, the player id is sent even when the caller's own argsString replaces the
        // payload as body.
        if (!m_authDetails.authPlayerId.empty())
            out.address += "?auth_player_id=" + WireProtocol::EscapeQueryComponent(m_authDetails.authPlayerId);
        if (request.requestData.argsString && !request.requestData.argsString->empty())
            out.body = *request.requestData.argsString;
        else
            out.body = JSON::JsonEncode(BRCore::JsonValue(std::move(payload))).value_or("{}");
    }
    if (out.method == "HEAD") out.body.reset();
    return out;
}

// Only the presence of freeze_requests counts, not its value. The flag is written on each call, so
// resources without the member lift an earlier freeze.
bool Server::ShouldFreezeRequests(const BRCore::JsonObject& resources) {
    const BRCore::JsonValue* extra = resources.Find("extra_data");
    bool freeze = extra && extra->IsObject() && extra->GetObject()->Contains("freeze_requests");
    m_authDetails.freezeRequests = freeze;
    return freeze;
}

// With server time 5000 and local time 4200 the offset is 800; at local time 4300 the adjusted
// time is then 5100.
void Server::ApplyServerTime(int64_t serverTimeMs) { m_lastServerTimeOffset = serverTimeMs - engine::Clock::NowMs(); }

int64_t Server::GetServerAdjustedEpochTimeMills() const { return engine::Clock::NowMs() + m_lastServerTimeOffset; }

void Server::NewInstall() {
    m_isNewInstallation = true;
    uint32_t raw = 0;
    std::optional<std::vector<uint8_t>> bytes = engine::SecureRandomBytes(sizeof raw);
    // If no random bytes can be had, the low 32 bits of the clock take their place.
    if (bytes) std::memcpy(&raw, bytes->data(), sizeof raw);
    else raw = static_cast<uint32_t>(engine::Clock::NowMs());
    // Scales to 0 through 1, both included, so the seed lies in 0 to 100000000 and fits an int. A
    // raw value of 2147483648 gives about 0.5 and a seed of 50000000.
    double unit = static_cast<double>(raw) / std::numeric_limits<uint32_t>::max();
    int seed = static_cast<int>(unit * 100000000.0);
    m_authDetails.initAuthInstallId(seed, engine::Clock::NowMs());
    AssignAuthGameEditionIDFromCoreConfig();
    // Saved only after both the install id and the edition id have been assigned.
    m_authDetails.SaveToPlayerPreferences(m_preferences);
}

void Server::SaveNewPlayerCreatedAuthDetails(const std::string& playerId, const std::string& creationKey) {
    m_authDetails.SaveAuth(m_preferences, playerId, creationKey);
}

}  // namespace BRServer
