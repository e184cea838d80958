/*
 * Builds an ordered catalogue out of the scene's items and answers queries by joining it with the
 * saved lists in m_cosmeticManager. Init loads the references and keeps the full set, the settings
 * then select from that set, and lookups, counts and unlock calls work on the current selection.
 * Queries by index end in IdAt and queries by id in GetCosmeticFromClientID, which turn a bad
 * index or id into the first or the default item. Init has to run before settings are applied,
 * because SetupCosmetics can pick only from what Init loaded.
 */
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"

#include <algorithm>

#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "game_settings/document/game_settings.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
using SettingsEvents = BRGameSettings::GameSettings::GameSettingsEvents;
}  // namespace

void CosmeticManager::Reflect(engine::Fields& f) {
    f("m_subKey", m_subKey);
    f("m_cosmetics", m_cosmetics);
    f("m_defaultCosmetic", m_defaultCosmetic);
}

// Init copies m_cosmetics into the catalogue once, so a list set after it does not reach the
// lookups.
void CosmeticManager::SetSceneValues(std::vector<Item> cosmetics, Item defaultCosmetic, std::string subKey) {
    m_cosmetics.clear();
    for (auto& item : cosmetics) m_cosmetics.emplace_back(std::move(item));
    m_defaultCosmetic = engine::ResourceRef<CosmeticData>(std::move(defaultCosmetic));
    m_subKey = std::move(subKey);
}

void CosmeticManager::Init() {
    m_settingsToken = SettingsEvents::GameSettingsUpdated.Add([this] { GameSettingsReceived(); });
    m_listening = true;
    m_cosmeticManager = std::make_unique<UnlockManager>();
    m_catalogue.clear();
    // References that yield no item are dropped here, which lets the later loops dereference each
    // catalogue entry without a null check.
    for (const auto& ref : m_cosmetics)
        if (Item item = ref.Get()) m_catalogue.push_back(std::move(item));
    m_allCosmetics = m_catalogue;
}

// The settings order is applied directly as well as through the event, so settings that were
// already there before Init subscribed are still picked up.
void CosmeticManager::OnFirstFrame() {
    if (IsDuplicate()) return;
    GameSettingsReceived();
    m_cosmeticManager->ConfigureSystem(m_defaultCosmetic.Get().get(), m_subKey);
}

void CosmeticManager::OnDestroyed() {
    // The handler captures this, so it must be gone before the object is. m_listening keeps a
    // token that was never registered from being removed when Init did not run.
    if (m_listening) SettingsEvents::GameSettingsUpdated.Remove(m_settingsToken);
    m_listening = false;
    SceneSingleton::OnDestroyed();
}

void CosmeticManager::GameSettingsReceived() {
    auto settings = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
    // Any missing level of the settings leaves the present catalogue as it is; an order that is
    // present but empty does replace it, with an empty one.
    if (!settings || !settings->gameplaySettings || !settings->gameplaySettings->cosmeticSettings) return;
    const auto& order = settings->gameplaySettings->cosmeticSettings->cosmeticUnlockOrder;
    if (order) SetupCosmetics(*order);
}

// Selects from m_allCosmetics rather than the current catalogue, so an item left out by one order
// can return with the next. With items a, b, c, the order "c, a" gives c, a, and a later "b, c"
// still finds b.
void CosmeticManager::SetupCosmetics(const std::vector<std::string>& unlockOrder) {
    std::vector<Item> ordered;
    for (const std::string& id : unlockOrder)
        for (const Item& item : m_allCosmetics)
            if (item->clientID == id) ordered.push_back(item);
    m_catalogue = std::move(ordered);
}

std::vector<CosmeticManager::Item> CosmeticManager::GetAllCosmetics() const { return m_catalogue; }

std::vector<CosmeticManager::Item> CosmeticManager::GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const {
    if (!onlyIncludeUnlocked) return m_catalogue;
    std::vector<Item> out;
    for (const Item& item : m_catalogue)
        if (HasUnlockedCosmetic(item->clientID)) out.push_back(item);
    return out;
}

std::vector<CosmeticManager::Item> CosmeticManager::GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const {
    if (!onlyIncludeUnlocked) return m_catalogue;
    std::vector<Item> out;
    for (const Item& item : m_catalogue)
        if (HasUnlockedCosmetic(item->clientID) || HasSkippedCosmetic(item->clientID)) out.push_back(item);
    return out;
}

// Searches the current catalogue only, so an item the settings order left out also resolves to the
// default, which itself need not be in the catalogue.
CosmeticManager::Item CosmeticManager::GetCosmeticFromClientID(const std::string& clientID) const {
    for (const Item& item : m_catalogue)
        if (item->clientID == clientID) return item;
    return m_defaultCosmetic.Get();
}

bool CosmeticManager::IsClientIDValid(const std::string& clientID) const {
    if (clientID.empty()) return false;
    return std::any_of(m_catalogue.begin(), m_catalogue.end(), [&](const Item& i) { return i->clientID == clientID; });
}

std::string CosmeticManager::IdAt(const std::vector<Item>& list, int index) {
    if (list.empty()) return {};
    // An index outside the list falls back to the first entry: for three items, both 3 and -1 give
    // item 0. GetNextCosmeticID relies on this to wrap around.
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return list[static_cast<size_t>(index)]->clientID;
}

std::string CosmeticManager::ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const {
    return IdAt(GetAllCosmeticsInGame(onlyIncludeUnlocked), index);
}

std::string CosmeticManager::ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const {
    return IdAt(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), index);
}

int CosmeticManager::IndexOfEquipped(const std::vector<Item>& list) const {
    const std::string current = GetClientIDOfCurrentCosmetic();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->clientID == current) return static_cast<int>(i);
    return -1;
}

int CosmeticManager::GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const {
    return IndexOfEquipped(GetAllCosmeticsInGame(onlyIncludeUnlocked));
}

int CosmeticManager::GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const {
    return IndexOfEquipped(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked));
}

// The position is counted within the unlocked items, while the check below uses the catalogue
// size. With five items, three unlocked and the last of those equipped, next is 3, passes the
// check and is wrapped to 0 by IdAt. An equipped id that is not among the unlocked ones gives -1 +
// 1 = 0, the first unlocked item.
std::string CosmeticManager::GetNextCosmeticID() const {
    const std::vector<Item> unlocked = GetAllCosmeticsInGame(true);
    int next = GetIndexBasedOnCurrentEquipped(true) + 1;
    if (next > static_cast<int>(m_catalogue.size()) - 1) next = 0;
    return IdAt(unlocked, next);
}

CosmeticManager::Item CosmeticManager::GetNextCosmetic() const { return GetCosmeticFromClientID(GetNextCosmeticID()); }

CosmeticManager::Item CosmeticManager::GetNextSkippableCosmetic() const { return GetNextCosmetic(); }

void CosmeticManager::CycleForwardsThroughCosmetics() { EquipCosmetic(GetNextCosmeticID()); }

CosmeticManager::Item CosmeticManager::GetEquippedCosmetic() const {
    return GetCosmeticFromClientID(GetClientIDOfCurrentCosmetic());
}

std::shared_ptr<const engine::Template> CosmeticManager::GetEquipped() const {
    Item item = GetEquippedCosmetic();
    // The default item may itself be null, hence the test before its model is read.
    return item ? item->gameObject.Get() : nullptr;
}

// Capped at the catalogue size because the saved count is kept apart from the settings order:
// seven saved unlocks against five listed items count as 5.
int CosmeticManager::NumberOfUnlocks() const {
    return std::min(m_cosmeticManager->NumberOfCosmeticsUnlocked(), static_cast<int>(m_catalogue.size()));
}

int CosmeticManager::NumberOfCosmetics() const { return std::max(1, static_cast<int>(m_catalogue.size()) - 1); }

void CosmeticManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    if (!IsClientIDValid(clientID)) {
        engine::Log::Error(clientID + "  is not a valid unlock id");
        return;
    }
    m_cosmeticManager->UnlockItemWithClientID(clientID, equip);
    CheckSeenCosmetics();
}

void CosmeticManager::SkipItemWithClientID(const std::string& clientID) {
    if (!IsClientIDValid(clientID)) {
        engine::Log::Error(clientID + "  is not a valid client id to skip");
        return;
    }
    m_cosmeticManager->SkipItemWithClientID(clientID);
    CheckSeenCosmetics();
}

// Starts a new round when the seen count equals the catalogue size, as with five seen out of five.
// The skipped items must leave the seen list before ClearSkippedItems runs, since the loop finds
// them through HasSkippedCosmetic.
void CosmeticManager::CheckSeenCosmetics() {
    const int seen = m_cosmeticManager->GetSeenCosmeticCount();
    if (seen == 0 || seen != static_cast<int>(m_catalogue.size())) return;
    for (const Item& item : m_catalogue)
        if (HasSkippedCosmetic(item->clientID)) m_cosmeticManager->RemoveFromSeenCosmetics(item->clientID);
    m_cosmeticManager->ClearSkippedItems();
}

// True for an empty catalogue, as all_of is over an empty range.
bool CosmeticManager::HasUnlockedAllItemsInCosmeticOrder() const {
    return std::all_of(m_catalogue.begin(), m_catalogue.end(),
                       [&](const Item& i) { return HasUnlockedCosmetic(i->clientID); });
}

// Walks forward from the saved unlock index, passing taken and skipped items, and does not wrap to
// earlier ones. Starting at 0 with the first item unlocked, the second skipped and the third free,
// it returns the third.
CosmeticManager::Item CosmeticManager::GetNextUnlock(bool ignoreAnyItemWithProgress) const {
    const int count = static_cast<int>(m_catalogue.size());
    int i = Brelvo::GetInt(Keys::COSMETIC_UNLOCK_INDEX, 0);
    // An empty catalogue, or a start outside it, has nothing to offer.
    if (i < 0 || i >= count) return nullptr;
    std::string c;
    for (;;) {
        c = m_catalogue[static_cast<size_t>(i)]->clientID;
        bool taken = HasUnlockedCosmetic(c);
        if (ignoreAnyItemWithProgress && Brelvo::GetFloat(Keys::PROGRESS_REWARD_CURRENT_PROGRESS, 0, c) > 0) taken = true;
        // Clearing the id marks the item as taken, so if the walk ends on a taken last item the
        // result is null.
        if (taken) c.clear();
        const bool skipped = HasSkippedCosmetic(c);
        if ((taken || skipped) && i + 1 < count) {
            ++i;
            continue;
        }
        break;
    }
    return c.empty() ? nullptr : GetCosmeticFromClientID(c);
}

}  // namespace BRGameplay
