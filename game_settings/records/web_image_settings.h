#pragma once
// WebImageSettings: the lifetime of a downloaded image file, in ms. The
// image cache never keeps one for less than 4320 s, whatever this says.

#include <cstdint>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class WebImageSettings : public BRServer::Requests::ServerObjectBase {
public:
    int64_t imageCacheTimeout = 0;

protected:
    void AddMappings() override { AddMapping("imageCacheTimeout", imageCacheTimeout); }
};

}  // namespace BRGameSettings::GameSettings
