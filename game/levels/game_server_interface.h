#pragma once
// GameServerInterface: the game's server hook on the boot scene. Besides
// what every ServerInterface hands the backend client (force-upgrade pop-up,
// A/B tests), it registers the game's level records before the client's
// built-in document types: "welldriver_level" and "level_order".

#include "backend_client/server/server_interface.h"

namespace OilField {

class GameServerInterface : public BRServer::ServerInterface {
public:
    void RegisterServerObjects() override;
};

}  // namespace OilField
