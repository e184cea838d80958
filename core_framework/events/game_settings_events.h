#pragma once
// GameSettingsEvents: a fresh game-settings document arrived from the
// backend. Raised by the settings manager; heard by the load gate, the
// splash and the services that read settings. It lives down here so that
// the framework's own listeners can hear it.

#include <functional>

#include "core_framework/events/hub_event.h"

namespace BRGameSettings::GameSettings {

class GameSettingsEvents {
public:
    using BasicEvent = std::function<void()>;

    static inline BRCore::HubEvent<GameSettingsEvents> GameSettingsUpdated;

    static void SendGameSettingsUpdatedEvent() { GameSettingsUpdated.Send(); }
    static void RemoveAllListenersForTesting() { GameSettingsUpdated.RemoveAll(); }
};

}  // namespace BRGameSettings::GameSettings
