/*
 * Registers the level and level order request types with the server object factory, each under the
 * string name that serves as its key.
 */
#include "game/levels/game_server_interface.h"

#include "backend_client/requests/server_object_factory.h"
#include "gameplay_toolkit/levels/game_requests.h"

namespace OilField {

void GameServerInterface::RegisterServerObjects() {
    using BRServer::Requests::ServerObjectFactory;
    ServerObjectFactory::RegisterType<BRGameplay::GameRequests::Level>("welldriver_level");
    ServerObjectFactory::RegisterType<BRGameplay::GameRequests::LevelOrder>("level_order");
}

}  // namespace OilField
