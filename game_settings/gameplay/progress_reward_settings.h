#pragma once
// ProgressRewardSettings: the progress reward. Each level adds
// `progressTowardsRewardDefault` percent, or the level's entry of
// `progressTowardsRewardOverride` where it has one; the bar fills in
// `fillLerpTime` ms. It runs only when `isEnabled`.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class ProgressRewardSettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t progressTowardsRewardDefault = 0;  // percent per level
    BRServer::Requests::ServerArray<int32_t> progressTowardsRewardOverride;  // percent by level index
    int64_t fillLerpTime = 0;  // ms
    bool isEnabled = false;
    bool useRewardAd = false;
    std::string adLocation;
    int64_t timeBeforeNoThanksShown = 0;   // ms
    int64_t stillLockedContinueTime = 0;   // ms

protected:
    void AddMappings() override {
        AddMapping("progressTowardsRewardDefault", progressTowardsRewardDefault);
        AddMapping("progressTowardsRewardOverride", progressTowardsRewardOverride);
        AddMapping("fillLerpTime", fillLerpTime);
        AddMapping("isEnabled", isEnabled);
        AddMapping("useRewardAd", useRewardAd);
        AddMapping("adLocation", adLocation);
        AddMapping("timeBeforeNoThanksShown", timeBeforeNoThanksShown);
        AddMapping("stillLockedContinueTime", stillLockedContinueTime);
    }
};

}  // namespace BRGameSettings::GameSettings
