/*
 * Runs the customisation shop's data: which items exist, what they cost, and which are owned and
 * worn. Init gathers categories and items from the scene's configs; the first frame groups them,
 * applies the game settings and hands out default items. Ownership and equipment are not cached
 * here: queries read the saved lists each time, and ItemPurchased writes them and raises the
 * events. Prices and flags live in the shared item objects, so a settings update shows at once in
 * every list that holds them.
 */
#include "gameplay_toolkit/customisation/object_customisation_manager.h"

#include <algorithm>

#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/customisation/object_customisation_events.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/helpers/list_extensions.h"
#include "player_services/analytics/closed_schemas.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
using SettingsEvents = BRGameSettings::GameSettings::GameSettingsEvents;
constexpr std::string_view UNLOCKED = Keys::BRGAMEPLAY_OBJECT_CUSTOMISATION_UNLOCKED_ITEMS;
constexpr std::string_view EQUIPPED = Keys::BRGAMEPLAY_OBJECT_CUSTOMISATION_EQUIPPED_ITEMS;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Without a bank nothing is affordable, not even an item that costs 0.
bool BankCanPay(int64_t price) {
    SimpleBank* bank = SimpleBank::Instance();
    return bank && bank->CanAfford(price);
}
}  // namespace

void ObjectCustomisationManager::ItemConfig::Reflect(engine::Fields& f) {
    f("category", category);
    f("items", items);
}

void ObjectCustomisationManager::Reflect(engine::Fields& f) {
    f("m_itemConfigs", m_itemConfigs);
    f("m_showDefaultItems", m_showDefaultItems);
}

// Call this before Init, which copies the categories and items out of the configs; later changes
// to the configs are not picked up until Init runs again.
void ObjectCustomisationManager::SetSceneValues(std::vector<ItemConfig> configs, bool showDefaultItems) {
    m_itemConfigs = std::move(configs);
    m_showDefaultItems = showDefaultItems;
}

void ObjectCustomisationManager::Init() {
    m_settingsToken = SettingsEvents::GameSettingsUpdated.Add([this] { UpdateDataFromServer(); });
    m_listening = true;
    m_categories.clear();
    m_items.clear();
    for (const ItemConfig& config : m_itemConfigs) {
        // Null references are dropped here and on the items below, which is why later loops use
        // the entries without testing them.
        if (Category category = config.category.Get()) m_categories.push_back(std::move(category));
        for (const auto& ref : config.items)
            if (Item item = ref.Get()) m_items.push_back(std::move(item));
    }
}

// The order matters. CheckDefaults needs the groups made by SortItems, and the settings must be
// applied before it because they can change which items are default.
void ObjectCustomisationManager::OnFirstFrame() {
    if (IsDuplicate()) return;
    SortItems();
    UpdateDataFromServer();
    CheckDefaults();
}

void ObjectCustomisationManager::OnDestroyed() {
    // An instance whose Init never ran has no subscription to remove.
    if (m_listening) SettingsEvents::GameSettingsUpdated.Remove(m_settingsToken);
    m_listening = false;
    SceneSingleton::OnDestroyed();
}

// Groups items by category id in a vector of pairs rather than a map, so categories and items keep
// the order of the configs. Items from hats, paint, hats give hats with two items, then paint with
// one. Items without a category form a group under the empty id.
void ObjectCustomisationManager::SortItems() {
    m_sortedItems.clear();
    for (const Item& item : m_items) {
        const std::string id = item->CategoryID();
        auto it = std::find_if(m_sortedItems.begin(), m_sortedItems.end(), [&](const auto& e) { return e.first == id; });
        if (it == m_sortedItems.end()) m_sortedItems.emplace_back(id, std::vector<Item>{item});
        else it->second.push_back(item);
    }
}

// Runs on the first frame and again at every settings update. Absent settings are logged as an
// error, while a record without category data is passed over quietly. Scene values stay for items
// the settings do not mention.
void ObjectCustomisationManager::UpdateDataFromServer() {
    auto settings = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
    const auto* record = settings && settings->gameplaySettings
                             ? settings->gameplaySettings->objectCustomisationSettings.get()
                             : nullptr;
    if (!record) {
        engine::Log::Error("Object customisation settings are null");
        return;
    }
    if (!record->categoryData) return;
    for (const auto& categoryRecord : *record->categoryData) {
        // An unknown category skips all of its item records.
        if (!categoryRecord || !GetCategoryData(categoryRecord->clientID) || !categoryRecord->itemData) continue;
        for (const auto& itemRecord : *categoryRecord->itemData) {
            if (!itemRecord) continue;
            // The lookup goes by item id alone, so the item need not belong to the category whose
            // record names it.
            Item item = FindItem(itemRecord->clientID);
            if (!item) continue;
            item->price = itemRecord->price;
            item->isDefault = itemRecord->isDefault;
            item->isRewardVideo = itemRecord->isRewardVideo;
        }
    }
}

void ObjectCustomisationManager::CheckDefaults() {
    for (const Category& category : m_categories) {
        // A category with anything unlocked is left alone, so a player's choice is not overwritten
        // at a later start. The test is made once per category, so several defaults are all
        // granted. With defaults A and B, both are unlocked; a multi-equip category wears both,
        // any other wears only B, the last one.
        if (!Unlocked(category).empty()) continue;
        const std::vector<Item>* items = SortedItemsOf(category);
        if (!items) continue;
        const std::vector<Item> copy = *items;  // purchases raise events that may ask the manager
        for (const Item& item : copy)
            if (item->isDefault) ItemPurchased(item);
    }
}

// The pointer refers into m_sortedItems and is valid only until SortItems runs again. Null means
// no category was given or it has no items.
const std::vector<ObjectCustomisationManager::Item>* ObjectCustomisationManager::SortedItemsOf(
    const Category& category) const {
    if (!category) return nullptr;
    for (const auto& [id, items] : m_sortedItems)
        if (id == category->clientID) return &items;
    return nullptr;
}

std::vector<std::string> ObjectCustomisationManager::Unlocked(const Category& category) {
    return category ? Brelvo::GetList<std::string>(UNLOCKED, category->clientID) : std::vector<std::string>{};
}

// The first match wins, so item ids should be unique across all categories, not just within one.
ObjectCustomisationManager::Item ObjectCustomisationManager::FindItem(const std::string& clientID) const {
    for (const Item& item : m_items)
        if (item->clientID == clientID) return item;
    return nullptr;
}

bool ObjectCustomisationManager::IsValid(const std::string& clientID) const {
    return !clientID.empty() && FindItem(clientID) != nullptr;
}

ObjectCustomisationManager::Category ObjectCustomisationManager::GetCategoryData(const std::string& clientID) const {
    for (const Category& category : m_categories)
        if (category->clientID == clientID) return category;
    return nullptr;
}

// Compares pointers, not ids: a different object with the same clientID gives -1.
int ObjectCustomisationManager::GetIndexOfCategory(const Category& category) const {
    auto it = std::find(m_categories.begin(), m_categories.end(), category);
    return it == m_categories.end() ? -1 : static_cast<int>(it - m_categories.begin());
}

// An unknown id costs BACK_UP_COST, so CanAfford also judges it by that price.
int ObjectCustomisationManager::GetPrice(const std::string& clientID) const {
    Item item = FindItem(clientID);
    return item ? item->price : BACK_UP_COST;
}

bool ObjectCustomisationManager::IsVideoReward(const std::string& clientID) const {
    Item item = FindItem(clientID);
    return item && item->isRewardVideo;
}

std::string ObjectCustomisationManager::GetItemDisplayImage(const std::string& clientID) const {
    Item item = FindItem(clientID);
    return item ? item->displayImage : std::string();
}

bool ObjectCustomisationManager::IsItemMultiEquip(const Item& itemData) const {
    Category category = itemData ? itemData->category.Get() : nullptr;
    return category && category->multiEquip;
}

bool ObjectCustomisationManager::IsProgressReward(const Item& itemData) const {
    Category category = itemData ? itemData->category.Get() : nullptr;
    return category && category->progressReward;
}

bool ObjectCustomisationManager::HasUnlocked(const Category& itemCategory, const std::string& clientID) const {
    return !clientID.empty() && Contains(Unlocked(itemCategory), clientID);
}

std::vector<std::string> ObjectCustomisationManager::GetEquippedItems(const Category& category) const {
    return category ? Brelvo::GetList<std::string>(EQUIPPED, category->clientID) : std::vector<std::string>{};
}

// Can contain null entries, for saved ids that no longer match an item, so callers must test each
// one.
std::vector<ObjectCustomisationManager::Item> ObjectCustomisationManager::GetEquippedItems() const {
    std::vector<Item> out;
    for (const Category& category : m_categories)
        for (const std::string& id : GetEquippedItems(category))
            if (!id.empty()) out.push_back(FindItem(id));
    return out;
}

// Joins the ids with underscores: "red" and "blue" give "red_blue", and an empty list gives
// "none".
std::string ObjectCustomisationManager::GetEquippedItemsAsSingleString(const Category& category) const {
    const std::vector<std::string> ids = GetEquippedItems(category);
    if (ids.empty()) return "none";
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : "_") + id;
    return joined;
}

std::string ObjectCustomisationManager::GetObjectCustomisationID(const Category& category) const {
    return category ? Brelvo::GetString(EQUIPPED, "", category->clientID) : std::string();
}

// Leaves out default items unless m_showDefaultItems is set; GetLockedItems builds on this and so
// has the same filter.
std::vector<ObjectCustomisationManager::Item> ObjectCustomisationManager::GetDataForCategory(
    const Category& category) const {
    std::vector<Item> out;
    if (const std::vector<Item>* items = SortedItemsOf(category))
        for (const Item& item : *items)
            if (m_showDefaultItems || !item->isDefault) out.push_back(item);
    return out;
}

std::vector<ObjectCustomisationManager::Item> ObjectCustomisationManager::GetLockedItems(
    const Category& itemCategory) const {
    std::vector<Item> out;
    const std::vector<std::string> unlocked = Unlocked(itemCategory);
    for (const Item& item : GetDataForCategory(itemCategory))
        if (!Contains(unlocked, item->clientID)) out.push_back(item);
    return out;
}

bool ObjectCustomisationManager::CanAfford(const std::string& clientID, bool includeRV) const {
    return BankCanPay(GetPrice(clientID)) || (includeRV && IsVideoReward(clientID));
}

// Looks at every item, those of progress-reward categories included. An item without a category
// counts as locked, since HasUnlocked is false for a null category.
bool ObjectCustomisationManager::CanAffordAnyItem(bool includeRV) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const Item& item) {
        return !HasUnlocked(item->category.Get(), item->clientID) && CanAfford(item->clientID, includeRV);
    });
}

bool ObjectCustomisationManager::CanAffordItemInCategory(const Category& category, bool includeRV) const {
    const std::vector<Item>* items = SortedItemsOf(category);
    if (!items) return false;
    return std::any_of(items->begin(), items->end(), [&](const Item& item) {
        if (HasUnlocked(category, item->clientID)) return false;
        // A video item counts only through includeRV and its price is ignored. At price 50 with
        // includeRV false it does not count, even if the bank can pay 50.
        return item->isRewardVideo ? includeRV : BankCanPay(item->price);
    });
}

// Considers only items bought with coins, so progress rewards and video items are passed over.
// Returns null when nothing fits.
ObjectCustomisationManager::Item ObjectCustomisationManager::FindMostExpensiveAffordableItem() const {
    Item best;
    for (const Category& category : m_categories) {
        if (category->progressReward) continue;
        for (const Item& item : GetLockedItems(category)) {
            if (item->isRewardVideo || !BankCanPay(item->price)) continue;
            // The strict comparison keeps the first of equal prices: for affordable items at 100,
            // 300 and 300, the first 300 is returned.
            if (!best || item->price > best->price) best = item;
        }
    }
    return best;
}

// Takes no coins and does not check the price, so payment is up to the caller. Listeners hear
// ItemPurchased before ItemEquipped.
void ObjectCustomisationManager::ItemPurchased(const Item& itemData) {
    TryUnlock(itemData);
    TryEquip(itemData);
}

void ObjectCustomisationManager::TryUnlock(const Item& itemData) {
    if (!itemData) return;
    Category category = itemData->category.Get();
    const std::string sub = category ? category->clientID : std::string();
    std::vector<std::string> unlocked = Brelvo::GetList<std::string>(UNLOCKED, sub);
    // Appended without looking for the id first, so this is meant for items not yet owned.
    unlocked.push_back(itemData->clientID);
    Brelvo::SetList(UNLOCKED, unlocked, sub);
    Brelvo::Save();
    ObjectCustomisationEvents::SendItemPurchased(itemData);
    // Default items and progress rewards are not reported to analytics, as the player did not get
    // them through the shop.
    if (itemData->isDefault || (category && category->progressReward)) return;
    if (auto* analytics = BRCore::Umbrella::Analytics())
        analytics->AddEvent(std::make_shared<BRAnalytics::GameItemSchema>(itemData->clientID,
                                                                          itemData->isRewardVideo ? 1 : 0,
                                                                          ANALYTICS_CONTEXT));
}

// In a multi-equip category this is a toggle. With "a" and "b" worn, passing "a" leaves "b", and
// passing "c" gives "a", "b", "c". In any other category the item replaces the whole list, so
// passing a worn item keeps it on.
void ObjectCustomisationManager::TryEquip(const Item& itemData) {
    if (!itemData) return;
    Category category = itemData->category.Get();
    const std::string sub = category ? category->clientID : std::string();
    std::vector<std::string> equipped;
    if (category && category->multiEquip) {
        equipped = Brelvo::GetList<std::string>(EQUIPPED, sub);
        auto it = std::find(equipped.begin(), equipped.end(), itemData->clientID);
        if (it != equipped.end()) equipped.erase(it);
        else equipped.push_back(itemData->clientID);
    } else {
        equipped = {itemData->clientID};
    }
    // The list must be stored before the event goes out, because the model's parts read it from
    // the store when they hear ItemEquipped.
    Brelvo::SetList(EQUIPPED, equipped, sub);
    Brelvo::Save();
    ObjectCustomisationEvents::SendItemEquipped(itemData);
}

// Picks a random outfit per category without looking at ownership, and changes nothing that is
// saved. A multi-equip category gets a random number of items, possibly none; any other gets
// exactly one.
std::map<std::string, std::vector<ObjectCustomisationManager::Item>> ObjectCustomisationManager::GetRandomItems(
    engine::Random& random) const {
    std::map<std::string, std::vector<Item>> out;
    for (const auto& [id, items] : m_sortedItems) {
        // Safe to take the front, as SortItems creates a group only together with its first item.
        const Category category = items.front()->category.Get();
        const bool multi = category && category->multiEquip;
        const int count = multi ? random.Range(0, static_cast<int>(items.size())) : 1;
        std::vector<Item> copy = items;
        // Shuffling a copy and then cutting it to length makes the pick random without repeats,
        // and leaves the shop's own order untouched.
        ListExtensions::Shuffle(copy, random);
        copy.resize(std::min(copy.size(), static_cast<size_t>(count)));
        out[id] = std::move(copy);
    }
    return out;
}

std::map<std::string, std::vector<ObjectCustomisationManager::Item>> ObjectCustomisationManager::GetRandomItems()
    const {
    // Uses the shared generator; pass your own to the other overload to control the sequence.
    return GetRandomItems(engine::Random::Shared());
}

}  // namespace BRGameplay
