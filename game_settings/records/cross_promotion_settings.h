#pragma once
// CrossPromotionSettings (document key "crossPromotionGlobalSettings"):
// download and display times of cross-promotion creatives, in ms. Filled,
// not read: cross-promotion is inert.

#include <cstdint>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class CrossPromotionSettings : public BRServer::Requests::ServerObjectBase {
public:
    int64_t maxAdDownloadTime = 0;
    // Bound to the key "imageBackupDisplayTime"; a key named after the
    // member is not read.
    int64_t ambientImageBackupDisplayTime = 0;
    int64_t videoCacheExpireTime = 0;

protected:
    void AddMappings() override {
        AddMapping("maxAdDownloadTime", maxAdDownloadTime);
        AddMapping("imageBackupDisplayTime", ambientImageBackupDisplayTime);
        AddMapping("videoCacheExpireTime", videoCacheExpireTime);
    }
};

}  // namespace BRGameSettings::GameSettings
