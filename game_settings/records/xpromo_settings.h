/*
 * Ties each setting to a document key through AddMappings, with the member initialisers as the
 * starting values. A member added without a mapping there would keep its initialiser whatever the
 * document says.
 */
#pragma once
// XPromoSettings: cross-promotion. Filled, not read (cross-promotion is
// inert).

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class XPromoSettings : public BRServer::Requests::ServerObjectBase {
public:
    std::string privacyURL;  // empty, not absent, by default
    int32_t testingAdsResetTime = 0;
    int32_t systemMemorySize = 0;
    std::string systemVersion;
    bool interstitialNoFillAllowed = false;
    bool rewardNoFillAllowed = false;
    bool onlyNoFillMode = false;
    bool simulationMode = false;
    bool enableXPromo = false;

protected:
    // Here each key is spelled like its member, but it is the string that has to match the
    // document: when a member is renamed, its key must stay.
    void AddMappings() override {
        AddMapping("privacyURL", privacyURL);
        AddMapping("testingAdsResetTime", testingAdsResetTime);
        AddMapping("systemMemorySize", systemMemorySize);
        AddMapping("systemVersion", systemVersion);
        AddMapping("interstitialNoFillAllowed", interstitialNoFillAllowed);
        AddMapping("rewardNoFillAllowed", rewardNoFillAllowed);
        AddMapping("onlyNoFillMode", onlyNoFillMode);
        AddMapping("simulationMode", simulationMode);
        AddMapping("enableXPromo", enableXPromo);
    }
};

}  // namespace BRGameSettings::GameSettings
