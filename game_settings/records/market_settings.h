#pragma once
// MarketSettings: the store's settings. It binds no keys yet; a document
// may carry the record, which then reads as present and empty.

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class MarketSettings : public BRServer::Requests::ServerObjectBase {
protected:
    void AddMappings() override {}
};

}  // namespace BRGameSettings::GameSettings
