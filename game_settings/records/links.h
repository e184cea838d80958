#pragma once
// Links: outside addresses. The force-upgrade pop-up opens
// `appstoreAndroidURL`; the publish button opens `publishingLink` and shows
// the banner at `publishingBannerURI`.

#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class Links : public BRServer::Requests::ServerObjectBase {
public:
    std::string appstoreIOSURL;
    std::string appstoreAndroidURL;
    std::string publishingLink;
    std::string publishingBannerURI;

protected:
    void AddMappings() override {
        AddMapping("appstoreIOSURL", appstoreIOSURL);
        AddMapping("appstoreAndroidURL", appstoreAndroidURL);
        AddMapping("publishingLink", publishingLink);
        AddMapping("publishingBannerURI", publishingBannerURI);
    }
};

}  // namespace BRGameSettings::GameSettings
