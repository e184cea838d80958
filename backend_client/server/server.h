#pragma once
// Server: the one backend client of the run. Start-up makes it once and
// keeps it for the whole run.
//
// This part holds the wire side: the environment and its base address, the
// authentication state (AuthDetails), the signed payload of every backend
// request, the send address and body, the server clock offset and the
// backend's freeze of requests.
//
// Environments: a stored 0 (or nothing) becomes LIVE at start; a 421 steps
// LIVE down to UAT and UAT to STAGING, and the result is stored. LIVE talks
// to the live base address, every other value to the test one.
//
// Signing: once the player exists, every request carries
// "request_data_hash" = Base64(HMAC-SHA256(signing key, request_data text)).
// The signature is computed once per request and reused by its retries.
// The signing key itself never leaves this object except in the preference
// store, and is never logged.

#include <cstdint>
#include <optional>
#include <string>

#include "backend_client/server/auth_details.h"
#include "backend_client/server/backend_settings.h"
#include "backend_client/server/request.h"
#include "backend_client/server/wire_protocol.h"
#include "core_framework/facades/service_modules.h"
#include "core_framework/json/json_value.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace BRServer {

class Server : public BRCore::IServer {
public:
    enum class ServerEnviromentID : int { UNKNOWN = 0, STAGING = 1, UAT = 2, LIVE = 3, NUM = 4 };

    static constexpr int NO_CODE_RETURNED = -1;
    static constexpr int NOTHING = 0;
    static constexpr int REQUEST_SUCCESS = 200;
    static constexpr int CREATE_SUCCESS = 201;
    static constexpr int PROCESSING = 202;
    static constexpr int UPDATE_SUCCESS = 203;
    static constexpr int AUTH_SUCCESS = 205;
    static constexpr int UNAUTHORIZED = 401;
    static constexpr int FORBIDDEN = 403;
    static constexpr int NOT_FOUND = 404;
    static constexpr int CONFLICT = 409;
    static constexpr int LIVE_REDIRECT_ERROR = 421;
    static constexpr int LOCKED = 423;
    static constexpr int FAILED_DEPENDENCY = 424;
    static constexpr int VERSION_ERROR = 426;
    static constexpr int SOFT_SERVER_MAINTENANCE = 428;
    static constexpr int MAINTENANCE_ERROR = 503;
    static constexpr int REQUEST_TIMEOUT = -100;
    static constexpr int NETWORK_LOSS = -101;
    static constexpr int MAX_RETRIES = 2;
    static constexpr float QUEUE_REFRESH_TIME = 0.5f;

    static constexpr const char* GAME_ID = "welldriver";
    static constexpr const char* EDITION_ANDROID = "android";
    static constexpr const char* KEY_ENVIRONMENT = "currentServerEnviroment";

    Server(engine::Engine& engine, engine::PreferenceStore& preferences, BackendSettings settings);
    ~Server() override;

    // Start: the environment (missing or 0 -> LIVE, stored), the base
    // address, the authentication state, and a new install when this
    // installation has no id yet.
    void InitialiseAuthentication();

    // Environment and addresses ----------------------------------------------------
    void SetURLForEnviroment();
    // base + endpoint, then "/" + object id and "/" + action when not empty
    // (both escaped as path segments).
    std::string CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                    const std::string& action) const;
    // The backend address of a request, without query.
    std::string BackendAddress(const Request& request) const;
    void ProcessRedirect();
    ServerEnviromentID CurrentEnvironment() const { return m_currentEnviroment; }
    bool IsCurrentEnvironmentLive() const { return m_currentEnviroment == ServerEnviromentID::LIVE; }
    const std::string& BaseURI() const { return m_baseURI; }
    const BackendSettings& Settings() const { return m_settings; }

    // Payload and sending ---------------------------------------------------------
    // The signed payload; sets request.requestData.uri = uri.
    BRCore::JsonObject CreateAuthPayload(Request& request, const std::string& uri);
    static std::string SerializePayload(const BRCore::JsonObject& payload) {
        return WireProtocol::SerializePayload(payload);
    }
    static bool CheckStatusCodeSuccess(int code) { return WireProtocol::CheckStatusCodeSuccess(code); }

    // What goes on the wire for one send of a backend request.
    struct PreparedSend {
        std::string method;
        std::string address;               // with query
        std::optional<std::string> body;   // nullopt for GET and HEAD
    };
    PreparedSend PrepareBackendSend(Request& request);

    // Replies -----------------------------------------------------------------------
    // Sets (and answers) the freeze flag from a success reply's resources.
    bool ShouldFreezeRequests(const BRCore::JsonObject& resources);
    bool GetRequestsFrozen() const { return m_authDetails.freezeRequests; }
    // The server clock offset becomes serverTime - device time.
    void ApplyServerTime(int64_t serverTimeMs);
    int64_t GetServerAdjustedEpochTimeMills() const;
    int64_t GetUTCOffset() const { return m_lastServerTimeOffset; }

    // Authentication ------------------------------------------------------------------
    void NewInstall();
    void AssignAuthGameEditionIDFromCoreConfig() { m_authDetails.authGameEditionId = EDITION_ANDROID; }
    // The backend created the player: keep its id and signing key.
    void SaveNewPlayerCreatedAuthDetails(const std::string& playerId, const std::string& creationKey);
    AuthDetails& GetAuthDetails() { return m_authDetails; }
    const AuthDetails& GetAuthDetails() const { return m_authDetails; }
    bool HasPlayer() const { return !m_authDetails.authPlayerId.empty(); }
    bool IsNewInstallation() const { return m_isNewInstallation; }

    // IServer -------------------------------------------------------------------------
    void SetupForcedABMode() override {}
    bool IsForcedABMode() const override { return false; }
    void WriteOutCache() override {}
    std::string GetPlayerID() const override { return m_authDetails.authPlayerId; }
    std::string GetInstallID() const override { return m_authDetails.authInstallId; }
    std::string GetPlatformID() const override { return m_authDetails.authGameEditionId; }
    bool GetIsLiveEnvironment() const override { return IsCurrentEnvironmentLive(); }
    void OnApplicationPause(bool paused) override {}
    void OnApplicationQuit() override {}

protected:
    engine::Engine& m_engine;
    engine::PreferenceStore& m_preferences;
    BackendSettings m_settings;
    std::string m_baseURI;
    ServerEnviromentID m_currentEnviroment = ServerEnviromentID::LIVE;
    AuthDetails m_authDetails;
    int64_t m_lastServerTimeOffset = 0;
    bool m_isNewInstallation = false;
};

}  // namespace BRServer
