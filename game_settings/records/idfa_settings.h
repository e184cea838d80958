#pragma once
// BRIDFASettings (document key "idfaSettings"): the advertising-identifier
// prompt. The consent manager reads `enabled` and `delayGDPRshow` (consent
// waits until the prompt was answered); the prompt reads `softForceAccept`.

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class BRIDFASettings : public BRServer::Requests::ServerObjectBase {
public:
    bool delayGDPRshow = false;
    bool enabled = true;
    bool showOnBoot = true;
    bool softForceAccept = true;
    bool showSoftMessage = true;
    bool useBrelvoStyleOnSoft = true;
    bool showOnOldOS = true;

protected:
    void AddMappings() override {
        AddMapping("delayGDPRshow", delayGDPRshow);
        AddMapping("enabled", enabled);
        AddMapping("showOnBoot", showOnBoot);
        AddMapping("softForceAccept", softForceAccept);
        AddMapping("showSoftMessage", showSoftMessage);
        AddMapping("useBrelvoStyleOnSoft", useBrelvoStyleOnSoft);
        AddMapping("showOnOldOS", showOnOldOS);
    }
};

}  // namespace BRGameSettings::GameSettings
