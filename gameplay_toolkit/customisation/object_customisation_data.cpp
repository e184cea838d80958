/*
 * Binds the fields of the shop's category and item assets to the names used in content data, and
 * resolves an item's category id.
 */
#include "engine/content/fields.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"
#include "gameplay_toolkit/customisation/object_customisation_item_data.h"

namespace BRGameplay {

void ObjectCustomisationCategoryData::Reflect(engine::Fields& f) {
    f("clientID", clientID);
    f("displayImage", displayImage);
    f("localKey", localKey);
    f("multiEquip", multiEquip);
    f("progressReward", progressReward);
}

// Equipped lists are stored under this id, so items without a category share the empty sub key.
std::string ObjectCustomisationItemData::CategoryID() const {
    auto c = category.Get();
    return c ? c->clientID : std::string();
}

void ObjectCustomisationItemData::Reflect(engine::Fields& f) {
    f("clientID", clientID);
    f("displayImage", displayImage);
    f("displayColour", displayColour);
    f("localKey", localKey);
    f("category", category);
    f("price", price);
    f("isRewardVideo", isRewardVideo);
    f("isDefault", isDefault);
}

}  // namespace BRGameplay
