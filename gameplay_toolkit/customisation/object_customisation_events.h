#pragma once
// ObjectCustomisationEvents: the shop's static hub. ItemPurchased follows
// every unlock (bought, won by a video, or a default item on the first
// start); ItemEquipped every change of a saved equipped list, also taking an
// item off in a multi-equip category; CategorySelected a tab change of the
// shop screen; ObjectCustomisationScreenShown the screen opening (true) and
// its back control (false). Nothing happens without listeners.

#include <memory>

#include "engine/core/event.h"

namespace BRGameplay {

class ObjectCustomisationItemData;
class ObjectCustomisationCategoryData;

class ObjectCustomisationEvents {
public:
    using ItemDelegate = engine::Event<std::shared_ptr<ObjectCustomisationItemData>>;
    using CategoryDelegate = engine::Event<std::shared_ptr<ObjectCustomisationCategoryData>>;
    using BoolDelegate = engine::Event<bool>;

    static inline ItemDelegate ItemPurchased;
    static inline ItemDelegate ItemEquipped;
    static inline CategoryDelegate CategorySelected;
    static inline BoolDelegate ObjectCustomisationScreenShown;

    static void SendItemPurchased(std::shared_ptr<ObjectCustomisationItemData> item) { ItemPurchased.Send(std::move(item)); }
    static void SendItemEquipped(std::shared_ptr<ObjectCustomisationItemData> item) { ItemEquipped.Send(std::move(item)); }
    static void SendCategorySelected(std::shared_ptr<ObjectCustomisationCategoryData> category) {
        CategorySelected.Send(std::move(category));
    }
    static void SendObjectCustomisationScreenShown(bool shown) { ObjectCustomisationScreenShown.Send(shown); }

    static void RemoveAllListenersForTesting() {
        ItemPurchased.RemoveAll();
        ItemEquipped.RemoveAll();
        CategorySelected.RemoveAll();
        ObjectCustomisationScreenShown.RemoveAll();
    }
};

// The advert location of the item videos.
struct ObjectCustomisationAdLocations {
    static constexpr const char* UNLOCK_ITEM = "reward_cosmetic";
};

}  // namespace BRGameplay
