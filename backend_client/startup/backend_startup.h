#pragma once
// BackendStartup: how this run's backend client is made. A per-engine
// service, filled before the boot scene loads (the app from its command
// line, the layers above from their own start-up hooks), and read when
// start-up reaches the backend step.
//
// Off (the default) no backend client is made: the facades answer
// neutrally, the settings come from their cached or built-in copy and the
// game plays on local data. On, RegisterModules fills the start-up slots
// clientABTestSystem, server and playerHandler:
//   - the A/B system with the ServerInterface's tests, groups saved in
//     "BUCKET_CLIENT_AB";
//   - the Server at the configured addresses, its delegate the boot scene's
//     ServerInterface (the game's document types first), its disk cache in
//     the data folder;
//   - the PlayerHandler, which registers this install (POST "users") or
//     fetches its player (GET "users/<id>").
// A backend that cannot be reached changes nothing for the game: the
// registration is retried at every queue check and goes through when the
// backend answers.
//
// Another layer that needs a request at boot (the settings fetch) gets the
// Server in its own start-up factory, which runs after the backend step:
//     BRServer::Server* server = BRServer::BackendStartup::GetServer();
//     if (server) { queue the request; }   // null: no backend this run
// and repeats it when ServerEvents::NewPlayer tells it the first install's
// registration went through (before that only the cache answers unforced
// requests).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/server/backend_settings.h"
#include "engine/core/subsystem.h"

namespace engine {
class Engine;
class TypeRegistry;
}  // namespace engine

namespace BRCore {
class StartupModules;
}

namespace BRServer {

class Server;
namespace Player {
class PlayerHandler;
}
namespace Requests {
class Player;
}

class BackendStartup final : public engine::Subsystem {
public:
    explicit BackendStartup(engine::Engine&) {}

    bool enabled = false;
    BackendSettings settings = BackendSettings::BuildDefaults();

    // Registers the settings document type ("game") in its place among the
    // built-in types; set by the settings layer.
    std::function<void()> registerSettingsDocument;
    // The analytics records of the player handler; set by the services layer.
    std::function<void(const std::string& hash)> logHashedAdId;
    std::function<void(const Requests::Player& player, const std::optional<std::vector<std::string>>& segmentIds)>
        logPlayerCreated;
    // Whether the device reaches any network; empty: always.
    std::function<bool()> reachability;

    // Fills the three backend slots when enabled; leaves them empty otherwise.
    void RegisterModules(BRCore::StartupModules& modules);

    // The run's backend client and player handler (null when there is none).
    static Server* GetServer();
    static Player::PlayerHandler* GetPlayerHandler();

    // The device language code sent at registration: the device settings'
    // when there are any, else the language of LC_ALL / LANG ("en_GB.UTF-8"
    // gives "en"), else "en".
    static std::string DeviceLanguageCode();
};

// The backend client's content-visible types: "ServerInterface",
// "PopupForceUpgrade" and the data asset "ClientABTestAsset".
void RegisterBackendTypes(engine::TypeRegistry& registry);

}  // namespace BRServer
