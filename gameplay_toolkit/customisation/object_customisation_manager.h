#pragma once
// ObjectCustomisationManager: the scene's one keeper of the customisation
// shop — the catalogue (m_itemConfigs: per category its items), the prices
// and flags from the game settings, and the player's saved lists.
//
// Saved in the toolkit bucket, per category (sub key = its clientID), as
// lists of item ids: "brgameplay_object_customisation_unlocked_items" (owned)
// and "brgameplay_object_customisation_equipped_items" (worn). Every change
// is saved at once and the store reaches the device.
//
// When the manager comes alive it lists the configs' categories and items in
// config order (and starts listening for fresh game settings). On its first
// frame it sorts the items by their own category, takes the settings'
// prices, and gives every category that owns nothing yet its default items
// (bought and equipped, once).
//
// Unknown ids answer neutrally: price BACK_UP_COST, no video, no picture,
// no item. A purchase appends to the unlocked list without checking for a
// repeat (a repeated id still counts as one owned item). Buying and equipping
// go through TryUnlock / TryEquip; the shop's buttons call ItemPurchased
// after the bank (or the video) has paid.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"
#include "gameplay_toolkit/customisation/object_customisation_item_data.h"

namespace engine {
class Random;
}

namespace BRGameplay {

class ObjectCustomisationManager : public BRCore::SceneSingleton<ObjectCustomisationManager> {
public:
    using Item = std::shared_ptr<ObjectCustomisationItemData>;
    using Category = std::shared_ptr<ObjectCustomisationCategoryData>;

    static constexpr int BACK_UP_COST = 500;
    static constexpr const char* ANALYTICS_CONTEXT = "shop_cosmetic";

    struct ItemConfig {
        engine::ResourceRef<ObjectCustomisationCategoryData> category;
        std::vector<engine::ResourceRef<ObjectCustomisationItemData>> items;
        void Reflect(engine::Fields& fields);
    };

    void Init() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    // The catalogue of a manager made in code, set before it comes alive.
    void SetSceneValues(std::vector<ItemConfig> configs, bool showDefaultItems);

    void UpdateDataFromServer();

    const std::vector<Category>& Categories() const { return m_categories; }
    const std::vector<Item>& Items() const { return m_items; }

    Item FindItem(const std::string& clientID) const;
    bool IsValid(const std::string& clientID) const;
    Category GetCategoryData(const std::string& clientID) const;
    int GetIndexOfCategory(const Category& category) const;
    int GetPrice(const std::string& clientID) const;
    bool IsVideoReward(const std::string& clientID) const;
    std::string GetItemDisplayImage(const std::string& clientID) const;
    bool IsItemMultiEquip(const Item& itemData) const;
    bool IsProgressReward(const Item& itemData) const;

    bool HasUnlocked(const Category& itemCategory, const std::string& clientID) const;
    std::vector<std::string> GetEquippedItems(const Category& category) const;
    // Every category's worn items, in category order; an id the catalogue
    // does not know gives a null entry.
    std::vector<Item> GetEquippedItems() const;
    std::string GetEquippedItemsAsSingleString(const Category& category) const;
    // The equipped list as it is stored (its encoded text), "" when none.
    std::string GetObjectCustomisationID(const Category& category) const;

    // The category's items in sorted order, a fresh copy; without
    // m_showDefaultItems the default items are left out.
    std::vector<Item> GetDataForCategory(const Category& category) const;
    std::vector<Item> GetLockedItems(const Category& itemCategory) const;

    bool CanAfford(const std::string& clientID, bool includeRV = false) const;
    bool CanAffordAnyItem(bool includeRV = false) const;
    bool CanAffordItemInCategory(const Category& category, bool includeRV = false) const;
    // Among the locked coin items of the categories that can be bought, the
    // dearest the bank can pay (the first found on equal prices); null if none.
    Item FindMostExpensiveAffordableItem() const;

    // Unlock, then equip.
    void ItemPurchased(const Item& itemData);
    void TryUnlock(const Item& itemData);
    // Single-equip: the item becomes the category's one worn item.
    // Multi-equip: worn items come off, others go on.
    void TryEquip(const Item& itemData);
    void ToggleEquipped(const Item& itemData) { TryEquip(itemData); }

    // A random outfit: per category one item, or for a multi-equip category
    // a random number (0 to count - 1) of distinct items. Keyed by the
    // category's clientID.
    std::map<std::string, std::vector<Item>> GetRandomItems(engine::Random& random) const;
    std::map<std::string, std::vector<Item>> GetRandomItems() const;

private:
    void SortItems();
    void CheckDefaults();
    const std::vector<Item>* SortedItemsOf(const Category& category) const;
    static std::vector<std::string> Unlocked(const Category& category);

    std::vector<ItemConfig> m_itemConfigs;
    bool m_showDefaultItems = false;
    // Sorted by each item's own category (its clientID), in first-use order.
    std::vector<std::pair<std::string, std::vector<Item>>> m_sortedItems;
    std::vector<Item> m_items;
    std::vector<Category> m_categories;
    engine::EventToken m_settingsToken{};
    bool m_listening = false;
};

}  // namespace BRGameplay
