#pragma once
// CosmeticSettings: the client ids of the cosmetics in the order they
// unlock.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class CosmeticSettings : public BRServer::Requests::ServerObjectBase {
public:
    BRServer::Requests::ServerArray<std::string> cosmeticUnlockOrder;
    int32_t unlockEveryLevel = 3;
    int32_t timeBeforeMissOutShown = 1000;  // ms

protected:
    void AddMappings() override {
        AddMapping("cosmeticUnlockOrder", cosmeticUnlockOrder);
        AddMapping("unlockEveryLevel", unlockEveryLevel);
        AddMapping("timeBeforeMissOutShown", timeBeforeMissOutShown);
    }
};

}  // namespace BRGameSettings::GameSettings
