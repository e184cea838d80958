#pragma once
// RatingsSettings: the rating prompt. The document holds one from
// construction; filled, not read (rating is inert).

#include <cstdint>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class RatingsSettings : public BRServer::Requests::ServerObjectBase {
public:
    bool native = true;
    bool enabled = false;
    int32_t ratingReviewThreshold = 4;
    int32_t showAfterXGames = 2;

protected:
    void AddMappings() override {
        AddMapping("native", native);
        AddMapping("enabled", enabled);
        AddMapping("ratingReviewThreshold", ratingReviewThreshold);
        AddMapping("showAfterXGames", showAfterXGames);
    }
};

}  // namespace BRGameSettings::GameSettings
