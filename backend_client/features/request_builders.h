#pragma once
// The request builders of the backend features the game uses: player
// registration, fetch and update, the settings document and the consent
// update, with their option objects and the consent and settings handlers.
// Each fills one Request and queues it on the Server.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/server/queue_item.h"
#include "core_framework/json/json_value.h"

namespace BRServer {
class Server;
class ResponseObjectHandler;
}  // namespace BRServer

namespace BRServer::Requests {

// The common arguments; with the defaults a request carries "limit": 1000
// and "sort_by": "new".
class BaseOptions {
public:
    virtual ~BaseOptions() = default;
    int32_t limit = 1000;
    int32_t hitsSize = -1;
    int32_t orderSize = -1;
    std::optional<std::string> sortBy = std::string("new");
    std::optional<std::string> filterBy;
    std::optional<std::string> queryText;
    int32_t cacheTimeOut = 0;  // ms
    std::string requestGroupId;
    bool ditchRequestIfCanceled = false;
    virtual void UpdateArgs(BRCore::JsonObject& args) const;
};

class PlayersRequest {
public:
    class UsersOptions : public BaseOptions {
    public:
        std::vector<std::string> m_playerIDs;
        void UpdateArgs(BRCore::JsonObject& args) const override;
    };
    class UpdateOptions : public BaseOptions {
    public:
        std::string m_countryCode, m_facebookBusinessToken, m_name, m_notificationToken, m_facebookID,
            m_facebookAuthCode, m_advertisingID, m_vendorID, m_adjustID;
        void UpdateArgs(BRCore::JsonObject& args) const override;
    };

    // Called with the reply view before the caller's success callback when
    // the backend created the player.
    static void SetNewUserCreatedServerCallback(FinishedCallback callback);

    // POST "users", queued even without a player; unsigned. `abGroups` null: no "client_ab_groups".
    static std::string CreateUser(Server& server, const std::string& locale, const std::string& vendorId,
                                  ErrorCallback error, FinishedCallback success, CacheCallback cache,
                                  const std::optional<BRCore::JsonObject>& abGroups);
    // GET "users/<id>", answered even while requests are frozen.
    static std::string GetUsers(Server& server, const std::string& playerId, const UsersOptions& options,
                                ErrorCallback error, FinishedCallback success, CacheCallback cache);
    // PUT "users/<id>".
    static std::string UpdateUser(Server& server, const std::string& playerId, const UpdateOptions& options,
                                  ErrorCallback error, FinishedCallback success, CacheCallback cache);
};

class GameSettingsRequest {
public:
    // GET "games-settings", answerable from the cached "settings" document.
    static std::string RequestGameSettings(Server& server, const BaseOptions& options, ErrorCallback error,
                                           FinishedCallback success, CacheCallback cache);
};

class GDPR {
public:
    class GDPROptions : public BaseOptions {
    public:
        std::vector<std::shared_ptr<GDPRConsentRecord::Element>> m_consentList;
        void UpdateArgs(BRCore::JsonObject& args) const override;
    };
    // PUT "gdpr/consent": kept across restarts until sent, and sent while frozen.
    static std::string Update(Server& server, const GDPROptions& options, ErrorCallback error, FinishedCallback success,
                              CacheCallback cache);
};

// Sends the player's consent answer.
class GDPRServer {
public:
    explicit GDPRServer(Server& server) : m_server(server) {}
    std::string UpdateGDPRAgreed(const std::string& version, bool agreed, int64_t deviceTimeMs);
    std::string UpdatePrivacyPolicyAgreed(const std::string& version, bool agreed, int64_t deviceTimeMs) {
        return UpdateGDPRAgreed(version, agreed, deviceTimeMs);
    }

private:
    Server& m_server;
};

}  // namespace BRServer::Requests
