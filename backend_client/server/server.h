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
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/server/auth_details.h"
#include "backend_client/server/backend_settings.h"
#include "backend_client/server/queue_item.h"
#include "backend_client/server/request.h"
#include "backend_client/server/wire_protocol.h"
#include "core_framework/facades/service_modules.h"
#include "core_framework/json/json_value.h"
#include "engine/core/object.h"

#include <filesystem>

namespace engine {
class Engine;
class PreferenceStore;
class Template;
}  // namespace engine

namespace HTTP {
class Request;
}

namespace BRServer {

class ServerCache;
class ServerQueueTicker;
class ResponseObjectHandler;

class Server : public BRCore::IServer {
public:
    // What start-up hands over (the scene's ServerInterface): the game's
    // document types, registered before the built-in ones, and the
    // force-upgrade pop-up's template.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void RegisterServerObjects() {}
        // The force-upgrade pop-up's template, or null.
        virtual std::shared_ptr<const engine::Template> GetForceUpgradePopUp() const { return nullptr; }
        // A template for a forced A/B mode; this client has no such mode.
        virtual std::shared_ptr<const engine::Template> GetForceABSystemTemplate() const { return nullptr; }
    };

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

    // The whole start: authentication, document types (the delegate's
    // first, then `registerSettingsDocument`'s "game" among the built-in
    // ones), the queue, and the cache from `cacheFolder` (rebuilt on a new
    // app version).
    void Initialise(IDelegate* delegate, std::filesystem::path cacheFolder,
                    const std::function<void()>& registerSettingsDocument = {});

    // Queue ---------------------------------------------------------------------------
    // Queues or answers a request; answers its queue key. cacheTimeout in
    // ms, responseTimeout in seconds (<= 0: none).
    std::string QueueRequest(Request request, const std::string& groupId, ErrorCallback errorCallback,
                             FinishedCallback finishedCallback, CacheCallback cacheCallback, int64_t cacheTimeout,
                             float responseTimeout);
    std::string CreateQueueKey(const QueueItem& item) const;
    void CheckQueue();
    void StartQueue();
    void PauseQueue() { m_queuePaused = true; }
    void UnPauseQueue() { m_queuePaused = false; }
    bool IsQueuePaused() const { return m_queuePaused; }
    // Real seconds passed: runs the 0.5 s queue check, the 30 s unpause
    // after a 202, the time-outs and the replies decoded off the main thread.
    void Tick(float realSeconds);
    const std::vector<std::pair<std::string, std::shared_ptr<QueueItem>>>& GetRequestQueue() const {
        return m_requestQueue;
    }
    std::shared_ptr<QueueItem> FindQueueItem(const std::string& key) const;
    ServerCache* GetServerCache() { return m_serverCache.get(); }
    bool IsNewVersion() const { return m_isNewVersion; }
    static bool IsVelmoRequest(const Request& request) { return request.urlOverride.empty(); }
    // Whether the device can reach any network (set by start-up).
    void SetReachability(std::function<bool()> reachable) { m_reachability = std::move(reachable); }
    void DoOnApplicationPause(bool paused);
    // Called once the backend created the player, with the reply's view.
    void SetNewUserCallback(std::function<void(std::shared_ptr<ResponseObjectHandler>)> callback) {
        m_newUserCallback = std::move(callback);
    }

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
    void WriteOutCache() override;
    std::string GetPlayerID() const override { return m_authDetails.authPlayerId; }
    std::string GetInstallID() const override { return m_authDetails.authInstallId; }
    std::string GetPlatformID() const override { return m_authDetails.authGameEditionId; }
    bool GetIsLiveEnvironment() const override { return IsCurrentEnvironmentLive(); }
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }
    void OnApplicationQuit() override {}

protected:
    void AuthRequest(const std::shared_ptr<QueueItem>& item);
    void OnTransferDone(const std::shared_ptr<QueueItem>& item, HTTP::Request& transfer);
    bool CheckServerKnownErrors(const std::shared_ptr<QueueItem>& item, int32_t status, const std::string& body);
    void ProcessDecoded(const std::shared_ptr<QueueItem>& item, const DecodedReply& reply, int32_t transportStatus,
                        const std::string& transportMessage);
    void RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool force);
    void QueueItemError(const std::shared_ptr<QueueItem>& item, const BRCore::JsonObject& error);
    void InitialiseCache();
    // The delegate's force-upgrade pop-up, when it has one.
    void ShowForceUpgradePopUp();

    struct PendingDecode {
        std::shared_ptr<QueueItem> item;
        std::future<DecodedReply> reply;
        int32_t status;
        std::string message;
    };

    engine::Engine& m_engine;
    engine::PreferenceStore& m_preferences;
    BackendSettings m_settings;
    std::string m_baseURI;
    ServerEnviromentID m_currentEnviroment = ServerEnviromentID::LIVE;
    AuthDetails m_authDetails;
    int64_t m_lastServerTimeOffset = 0;
    bool m_isNewInstallation = false;
    bool m_isNewVersion = false;

    IDelegate* m_delegate = nullptr;
    std::unique_ptr<ServerCache> m_serverCache;
    std::vector<std::string> m_objectTypesToKeepInCache;
    std::vector<std::pair<std::string, std::shared_ptr<QueueItem>>> m_requestQueue;
    std::map<std::string, size_t> m_queueIndex;
    bool m_queueActive = false;
    bool m_hasInternet = true;
    bool m_queuePaused = false;
    float m_sinceCheck = 0;
    float m_unpauseRemaining = -1;  // the 202 pause, in real seconds
    std::vector<PendingDecode> m_pendingDecodes;
    std::function<bool()> m_reachability;
    std::function<void(std::shared_ptr<ResponseObjectHandler>)> m_newUserCallback;
    engine::Ref<ServerQueueTicker> m_ticker;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace BRServer
