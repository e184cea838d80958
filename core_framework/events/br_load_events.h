#pragma once
// BRLoadEvents: the loading screen closed (its last holder let go).

#include "core_framework/events/hub_event.h"

namespace BRGameCore {

class BRLoadEvents {
public:
    static inline BRCore::HubEvent<BRLoadEvents> LoadScreenClosedEvent;

    static void SendLoadScreenClosedEvent() { LoadScreenClosedEvent.Send(); }
    static void RemoveAllListenersForTesting() { LoadScreenClosedEvent.RemoveAll(); }
};

}  // namespace BRGameCore
