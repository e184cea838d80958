#pragma once
// GameCoreEvents: a completed stage finished its level.

#include "core_framework/events/hub_event.h"

namespace BRGameCore {

class GameCoreEvents {
public:
    static inline BRCore::HubEvent<GameCoreEvents> LevelCompleted;

    static void SendLevelCompletedEvent() { LevelCompleted.Send(); }
    static void RemoveAllListenersForTesting() { LevelCompleted.RemoveAll(); }
};

}  // namespace BRGameCore
