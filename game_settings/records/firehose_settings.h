#pragma once
// FirehoseSettings: analytics ingestion. The analytics manager registers
// its providers only when `enabled`, flushes every `countToSend` events to
// `apiEndPoint` (its built-in test address when empty) and sends debug
// events only in `debugMode`.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class FirehoseSettings : public BRServer::Requests::ServerObjectBase {
public:
    bool enabled = false;
    int32_t countToSend = 0;
    // Kept for the stream's configuration; never filled from a document.
    std::string streamName;
    std::string cognitoIdentityPoolID;
    std::string cognitoRegion;
    std::string apiEndPoint;
    bool debugMode = false;

protected:
    void AddMappings() override {
        AddMapping("enabled", enabled);
        AddMapping("countToSend", countToSend);
        AddMapping("apiEndPoint", apiEndPoint);
        AddMapping("debugMode", debugMode);
    }
};

}  // namespace BRGameSettings::GameSettings
