#pragma once
// ForceConnectionSettings: when play asks for a connection first (after so
// many boots, sessions or games, while enabled).

#include <cstdint>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class ForceConnectionSettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t showAfterXBoots = 0;
    int32_t showAfterXSessions = 0;
    int32_t showAfterXGames = 0;
    bool enabled = false;

protected:
    void AddMappings() override {
        AddMapping("showAfterXBoots", showAfterXBoots);
        AddMapping("showAfterXSessions", showAfterXSessions);
        AddMapping("showAfterXGames", showAfterXGames);
        AddMapping("enabled", enabled);
    }
};

}  // namespace BRGameSettings::GameSettings
