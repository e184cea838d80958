#pragma once
// UnlockManager: the player's cosmetic lists — unlocked (in unlock order),
// skipped and seen (both in order, repeats possible) — and the equipped
// id. Every value is saved in the toolkit bucket under the manager's sub
// key ("unlocked_items", "skipped_items", "seen_cosmetics",
// "current_cosmetic"); Save writes all four and makes the store reach the
// device at once.
//
// ConfigureSystem reads the saved lists. On a first start (no unlocked
// list saved) the default item, when there is one, is unlocked, equipped
// and seen, and the fresh lists are saved at once.
//
// Empty ids are ignored. Unlocking an id already unlocked changes and
// raises nothing; unlocking with equip raises CosmeticEquipped before
// CosmeticUnlocked. A skipped id that is unlocked later stays in the
// skipped list. The equipped id is read afresh from the saved values by
// every query.

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace BRGameplay {

class CosmeticData;

class UnlockManager {
public:
    using StringDelegate = engine::Event<std::string>;

    static inline StringDelegate CosmeticEquipped;
    static inline StringDelegate CosmeticUnlocked;
    static inline StringDelegate CosmeticSkipped;

    // `defaultCosmetic` may be null (no item owned from the start).
    void ConfigureSystem(const CosmeticData* defaultCosmetic, const std::string& subKey);

    void UnlockItemWithClientID(const std::string& clientID, bool equip = true);
    void Equip(const std::string& clientID);
    void SkipItemWithClientID(const std::string& clientID);
    void RemoveUnlock(const std::string& clientID);
    void ClearSkippedItems();
    // Not saved by itself.
    void RemoveFromSeenCosmetics(const std::string& clientID);

    std::string GetCurrentCosmetic() const;
    const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }
    const std::vector<std::string>& GetSkippedItems() const { return m_skippedItems; }
    const std::vector<std::string>& GetSeenCosmetics() const { return m_seenCosmetics; }
    int NumberOfCosmeticsUnlocked() const { return static_cast<int>(m_unlockedItems.size()); }
    int NumberOfCosmeticsSkipped() const { return static_cast<int>(m_skippedItems.size()); }
    int GetSeenCosmeticCount() const { return static_cast<int>(m_seenCosmetics.size()); }
    bool HasUnlockedItem(const std::string& clientID) const;
    bool HasSkippedItem(const std::string& clientID) const;

    void Save() const;

private:
    std::string m_defaultCosmetic;
    std::string m_subKey;
    std::vector<std::string> m_unlockedItems;
    std::vector<std::string> m_skippedItems;
    std::vector<std::string> m_seenCosmetics;
    std::string m_currentCosmeticItem;
};

}  // namespace BRGameplay
