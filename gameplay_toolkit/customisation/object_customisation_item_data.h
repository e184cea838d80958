#pragma once
// ObjectCustomisationItemData: one item of the shop. Price, the reward-video
// flag and the default flag are the scene's values until a game-settings
// document carries others (ObjectCustomisationManager::UpdateDataFromServer
// copies them in; the copies last for the run). A default item is owned and
// equipped from the first start on.

#include <cstdint>
#include <string>

#include "engine/content/asset.h"
#include "engine/content/resource_ref.h"
#include "engine/math/colour.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"

namespace BRGameplay {

class ObjectCustomisationItemData : public engine::Asset {
public:
    std::string clientID;
    std::string displayImage;  // an image path; "" = none
    // The picture's tint; without a picture the icon is a swatch of it (our
    // items are colours and paints, drawn without textures).
    engine::Colour displayColour = engine::Colour::White();
    std::string localKey;      // the item's name as a localisation key ("" = none)
    engine::ResourceRef<ObjectCustomisationCategoryData> category;
    int32_t price = 0;  // coins
    bool isRewardVideo = false;
    bool isDefault = false;

    // The category's id, "" without a category.
    std::string CategoryID() const;

    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRGameplay
