#pragma once
// PlayerHandler: makes sure the install has a player on the backend. At
// start it registers a new player (POST "users" with the client A/B groups)
// when no player id is stored, else fetches the player (GET "users/<id>").
// It keeps the player document, reports a changed advertising identifier as
// an upper-case MD5 hash (the "hashed_ad_id" record and a PUT of the
// player), forwards a new push token, and keeps the segment ids replies
// announce. ServerEvents NewPlayer and GotPlayer follow the registration and
// every fetch or update.
//
// A failed request changes nothing; the registration is forced, so with the
// backend down it is retried at every queue check until it goes through.
// A push token that arrives before the player is held is kept and sent once
// the player is there.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/schemas/player.h"
#include "core_framework/facades/service_modules.h"
#include "core_framework/json/json_value.h"
#include "engine/core/event.h"

namespace BRServer {
class Server;
class ResponseObjectHandler;
namespace ClientAB {
class ClientABTestSystem;
}
}  // namespace BRServer

namespace BRServer::Player {

class PlayerHandler : public BRCore::IPlayerHandler {
public:
    struct Platform {
        std::string locale;    // the device language code
        std::string vendorId;  // the persistent vendor id
        // Asks for the advertising identifier; the answer goes to GotAdvertisingIdentifier.
        std::function<void()> askAdvertisingIdentifier;
        // Logs the "hashed_ad_id" record with the hash.
        std::function<void(const std::string& hash)> logHashedAdId;
        // Logs the "player_created" record: the new player and the segment ids held.
        std::function<void(const Requests::Player& player, const std::optional<std::vector<std::string>>& segmentIds)>
            logPlayerCreated;
    };

    PlayerHandler() = default;
    ~PlayerHandler() override;

    void Initialise(Server& server, ClientAB::ClientABTestSystem* abSystem, Platform platform);

    void GotAdvertisingIdentifier(const std::optional<std::string>& identifier, bool trackingEnabled,
                                  const std::string& error);
    void HandleIDFAReceived(bool trackingEnabled);
    void GotNotificationToken(const std::string& token);
    void UpdatePlayerSegments(const BRCore::JsonObject& extraData);

    const std::shared_ptr<Requests::Player>& GetPlayer() const { return m_player; }
    const std::optional<std::vector<std::string>>& SegmentIDs() const { return m_segmentIDs; }
    // The consent record that came with the last fetch or update (null when none).
    const std::shared_ptr<Requests::ServerObjectDocument>& ConsentRecord() const { return m_consentRecord; }

    static std::string HashAdvertisingId(const std::string& identifier);

private:
    void Register();
    void Fetch();
    void HandlePlayer(std::shared_ptr<ResponseObjectHandler> view, bool created);
    void SetPlayer(std::shared_ptr<Requests::Player> player);
    void SendUpdate(const std::string& field, const std::string& value);

    Server* m_server = nullptr;
    ClientAB::ClientABTestSystem* m_abSystem = nullptr;
    Platform m_platform;
    std::shared_ptr<Requests::Player> m_player;
    std::shared_ptr<Requests::ServerObjectDocument> m_consentRecord;
    std::optional<std::vector<std::string>> m_segmentIDs;
    std::optional<std::string> m_pendingToken;
    bool m_requestedAdvertisingIDThisBoot = false;
    engine::EventToken m_extraDataToken{};
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace BRServer::Player
