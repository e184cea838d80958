#pragma once
// VelmoSettings (document key "velmoSettings"): the backend's own switches.
// Filled, not read.

#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class VelmoSettings : public BRServer::Requests::ServerObjectBase {
public:
    std::string productCodeForLocaleIOS;

protected:
    void AddMappings() override { AddMapping("productCodeForLocaleIOS", productCodeForLocaleIOS); }
};

}  // namespace BRGameSettings::GameSettings
