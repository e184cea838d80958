#pragma once
// PrizeBoxSettings: the prize box. A key is given every `giveKeyEveryX`
// levels; prize amounts follow `prizeOrder` (the last
// `repeatLastXPrizeOrder` entries repeat), scaled by `prizeOrderScalar`;
// the cosmetic shows at the opening positions of `cosmeticUnlockOrder`
// and is forced after `forceCosmeticAfterX` visits without one. The box is
// offered only when `enabled`.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class PrizeBoxSettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t giveKeyEveryX = 0;
    BRServer::Requests::ServerArray<int32_t> prizeOrder;  // coins by prize index
    int32_t repeatLastXPrizeOrder = 0;
    BRServer::Requests::ServerArray<int32_t> cosmeticUnlockOrder;  // opening positions 0..8, per visit
    std::string adLocation;
    int64_t timeBeforeNoThanksAppears = 0;  // ms
    int32_t forceCosmeticAfterX = 0;
    bool enabled = false;
    int32_t repeatLastCosmeticUnlockOrder = 0;
    float prizeOrderScalar = 1.0f;

protected:
    void AddMappings() override {
        AddMapping("giveKeyEveryX", giveKeyEveryX);
        AddMapping("prizeOrder", prizeOrder);
        AddMapping("repeatLastXPrizeOrder", repeatLastXPrizeOrder);
        AddMapping("cosmeticUnlockOrder", cosmeticUnlockOrder);
        AddMapping("adLocation", adLocation);
        AddMapping("timeBeforeNoThanksAppears", timeBeforeNoThanksAppears);
        AddMapping("forceCosmeticAfterX", forceCosmeticAfterX);
        AddMapping("enabled", enabled);
        AddMapping("repeatLastCosmeticUnlockOrder", repeatLastCosmeticUnlockOrder);
        AddMapping("prizeOrderScalar", prizeOrderScalar);
    }
};

}  // namespace BRGameSettings::GameSettings
