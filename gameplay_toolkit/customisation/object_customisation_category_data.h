#pragma once
// ObjectCustomisationCategoryData: one tab of the customisation shop (hard
// hats, pump paint, truck skins). Its clientID is the sub key of the saved
// unlocked and equipped lists. multiEquip lets several of its items be worn
// at once (pressing a worn one takes it off); progressReward marks items
// that are won elsewhere and cannot be bought in the shop.

#include <string>

#include "engine/content/asset.h"

namespace BRGameplay {

class ObjectCustomisationCategoryData : public engine::Asset {
public:
    std::string clientID;
    std::string displayImage;  // the tab's picture (an image path; "" = none)
    std::string localKey;      // the tab's name as a localisation key ("" = none)
    bool multiEquip = false;
    bool progressReward = false;

    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRGameplay
