#pragma once
// BackendEvents: the backend client's broadcasts: a new player was created,
// the existing player was fetched, and a reply carried "extra_data".

#include <memory>

#include "core_framework/events/hub_event.h"
#include "core_framework/json/json_value.h"

namespace BRServer {

class ResponseObjectHandler;

class BackendEvents {
public:
    static inline BRCore::HubEvent<BackendEvents, std::shared_ptr<ResponseObjectHandler>> NewPlayer;
    static inline BRCore::HubEvent<BackendEvents, std::shared_ptr<ResponseObjectHandler>> GotPlayer;
    static inline BRCore::HubEvent<BackendEvents, const BRCore::JsonObject&> ExtraData;

    static void SendNewPlayerEvent(std::shared_ptr<ResponseObjectHandler> view) { NewPlayer.Send(std::move(view)); }
    static void SendGotPlayerEvent(std::shared_ptr<ResponseObjectHandler> view) { GotPlayer.Send(std::move(view)); }
    static void SendExtraDataEvent(const BRCore::JsonObject& extraData) { ExtraData.Send(extraData); }
    static void RemoveAllListenersForTesting() {
        NewPlayer.RemoveAll();
        GotPlayer.RemoveAll();
        ExtraData.RemoveAll();
    }
};

}  // namespace BRServer
