#pragma once
// MutationHistorySettings: how long the backend keeps mutation history.
// Filled, not read.

#include <cstdint>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class MutationHistorySettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t defaultTimeOut = 10;
    int32_t defaultPositiveMutationsCount = 10;

protected:
    void AddMappings() override {
        AddMapping("defaultTimeOut", defaultTimeOut);
        AddMapping("defaultPositiveMutationsCount", defaultPositiveMutationsCount);
    }
};

}  // namespace BRGameSettings::GameSettings
