/*
 * Keeps cosmetic ownership lists in memory and mirrors them to the save store under one sub key.
 * ConfigureSystem has to run first, since it sets the sub key that the reads and writes use. The
 * changing methods edit the lists, then most of them call Save and tell listeners through the
 * static events.
 */
#include "gameplay_toolkit/cosmetics/unlock_manager.h"

#include <algorithm>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
// Removes one match only; in a list holding an id twice, the second entry stays.
bool RemoveFirst(std::vector<std::string>& list, const std::string& id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void UnlockManager::ConfigureSystem(const CosmeticData* defaultCosmetic, const std::string& subKey) {
    if (defaultCosmetic) m_defaultCosmetic = defaultCosmetic->clientID;
    m_subKey = subKey;
    // The sub key and default id must be set by now: these reads use the key, and
    // GetCurrentCosmetic falls back on the default.
    m_seenCosmetics = Brelvo::GetList<std::string>(Keys::SEEN_COSMETICS, m_subKey);
    m_unlockedItems = Brelvo::GetList<std::string>(Keys::UNLOCKED_ITEMS, m_subKey);
    // An empty unlocked list counts as a first start, whether it was never saved or was emptied by
    // RemoveUnlock.
    if (!m_unlockedItems.empty()) {
        m_currentCosmeticItem = GetCurrentCosmetic();
    } else {
        m_unlockedItems.clear();
        if (defaultCosmetic) {
            m_unlockedItems.push_back(m_defaultCosmetic);
            m_currentCosmeticItem = m_defaultCosmetic;
            m_seenCosmetics.push_back(m_defaultCosmetic);
        }
        Save();  // the skipped list, not read yet, is written empty
    }
    m_skippedItems = Brelvo::GetList<std::string>(Keys::SKIPPED_ITEMS, m_subKey);
}

void UnlockManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    if (clientID.empty() || HasUnlockedItem(clientID)) return;
    // Must come before Equip, which ignores ids that are not in the unlocked list.
    m_unlockedItems.push_back(clientID);
    if (equip) Equip(clientID);
    m_seenCosmetics.push_back(clientID);
    CosmeticUnlocked.Send(clientID);
    // Equip has already saved once, but before the id joined the seen list, so this second save is
    // needed.
    Save();
}

void UnlockManager::Equip(const std::string& clientID) {
    if (!HasUnlockedItem(clientID)) return;
    m_currentCosmeticItem = clientID;
    Save();
    CosmeticEquipped.Send(clientID);
}

void UnlockManager::SkipItemWithClientID(const std::string& clientID) {
    if (!clientID.empty() && !HasUnlockedItem(clientID)) {
        m_skippedItems.push_back(clientID);
        m_seenCosmetics.push_back(clientID);
        CosmeticSkipped.Send(clientID);
    }
    // Runs even when the id was ignored, so it also writes out earlier unsaved edits such as
    // RemoveFromSeenCosmetics.
    Save();
}

void UnlockManager::RemoveUnlock(const std::string& clientID) {
    if (RemoveFirst(m_unlockedItems, clientID)) Save();
}

void UnlockManager::ClearSkippedItems() {
    m_skippedItems.clear();
    Save();
}

void UnlockManager::RemoveFromSeenCosmetics(const std::string& clientID) { RemoveFirst(m_seenCosmetics, clientID); }

std::string UnlockManager::GetCurrentCosmetic() const {
    return Brelvo::GetString(Keys::CURRENT_COSMETIC, m_defaultCosmetic, m_subKey);
}

bool UnlockManager::HasUnlockedItem(const std::string& clientID) const {
    return !clientID.empty() && Contains(m_unlockedItems, clientID);
}

bool UnlockManager::HasSkippedItem(const std::string& clientID) const {
    return !clientID.empty() && Contains(m_skippedItems, clientID);
}

void UnlockManager::Save() const {
    Brelvo::SetList(Keys::UNLOCKED_ITEMS, m_unlockedItems, m_subKey);
    Brelvo::SetList(Keys::SKIPPED_ITEMS, m_skippedItems, m_subKey);
    Brelvo::SetList(Keys::SEEN_COSMETICS, m_seenCosmetics, m_subKey);
    Brelvo::SetString(Keys::CURRENT_COSMETIC, m_currentCosmeticItem, m_subKey);
    Brelvo::Save();
}

}  // namespace BRGameplay
