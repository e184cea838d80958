#pragma once
// ServerEvents: the backend client's broadcasts. NewPlayer: the backend
// registered this install's player; GotPlayer: the player was fetched or
// updated; ExtraData: a reply carried "extra_data" (the reply view raises it
// for every such reply). Listeners get the player document or the table.

#include <memory>

#include "core_framework/events/hub_event.h"
#include "core_framework/json/json_value.h"

namespace BRServer {

namespace Requests {
class Player;
}

class ServerEvents {
public:
    using PlayerEvent = BRCore::HubEvent<ServerEvents, std::shared_ptr<Requests::Player>>;
    using ExtraDataEvent = BRCore::HubEvent<ServerEvents, const BRCore::JsonObject&>;

    static inline PlayerEvent NewPlayer;
    static inline PlayerEvent GotPlayer;
    static inline ExtraDataEvent ExtraData;

    static void SendNewPlayerEvent(std::shared_ptr<Requests::Player> player) { NewPlayer.Send(std::move(player)); }
    static void SendGotPlayerEvent(std::shared_ptr<Requests::Player> player) { GotPlayer.Send(std::move(player)); }
    static void SendExtraDataEvent(const BRCore::JsonObject& extraData) { ExtraData.Send(extraData); }
    static void RemoveAllListenersForTesting() {
        NewPlayer.RemoveAll();
        GotPlayer.RemoveAll();
        ExtraData.RemoveAll();
    }
};

}  // namespace BRServer
