#pragma once
// VideoRewardButtonSettings: the double and triple reward-video buttons of
// the offline-earnings pop-up (advert places, delays in ms, when the
// triple button replaces the double one). The pop-up takes one as an
// argument; the document's copy ("offlineEarningsVideoRewardButton") is
// filled and not read.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class VideoRewardButtonSettings : public BRServer::Requests::ServerObjectBase {
public:
    std::string adLocationDouble;
    std::string adLocationTriple;
    std::string earningsType;
    int32_t ignoreDoubleTargetShowTriple = 0;
    int64_t collectButtonDelayTime = 0;
    int64_t doubleTripleButtonDelayTime = 0;
    bool resetDoubleIgnoreCount = false;

protected:
    void AddMappings() override {
        AddMapping("adLocationDouble", adLocationDouble);
        AddMapping("adLocationTriple", adLocationTriple);
        AddMapping("earningsType", earningsType);
        AddMapping("ignoreDoubleTargetShowTriple", ignoreDoubleTargetShowTriple);
        AddMapping("collectButtonDelayTime", collectButtonDelayTime);
        AddMapping("doubleTripleButtonDelayTime", doubleTripleButtonDelayTime);
        AddMapping("resetDoubleIgnoreCount", resetDoubleIgnoreCount);
    }
};

}  // namespace BRGameSettings::GameSettings
