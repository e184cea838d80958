#pragma once
// CosmeticManager: the scene's one keeper of the cosmetic catalogue and of
// the player's saved lists (an UnlockManager under m_subKey).
//
// The scene lists every item in m_cosmetics; when the manager comes alive
// that list is kept as m_allCosmetics. On the first frame, and whenever
// fresh game settings arrive, a settings unlock order
// (gameplaySettings.cosmeticSettings.cosmeticUnlockOrder) replaces the
// catalogue: for each id in turn every known item with that id (an id given
// twice adds its items twice, unknown ids add nothing). The first frame then
// configures the saved lists with m_defaultCosmetic.
//
// Unknown ids: lookups answer the default item; unlock and skip log
// "<id>  is not a valid unlock id" / "<id>  is not a valid client id to
// skip" and change nothing. Once every catalogue item has been unlocked or
// passed over, the passed-over items become unseen and unskipped again.
//
// An empty catalogue (the settings may name no known item) or an empty
// unlocked list is answered, not indexed: no item from GetNextUnlock, ""
// from the id lookups by index and from GetNextCosmeticID, -1 for
// positions.

#include <memory>
#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"
#include "gameplay_toolkit/cosmetics/unlock_manager.h"

namespace BRGameplay {

class CosmeticManager : public BRCore::SceneSingleton<CosmeticManager> {
public:
    using Item = std::shared_ptr<CosmeticData>;

    void Init() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    virtual void GameSettingsReceived();
    void SetupCosmetics(const std::vector<std::string>& unlockOrder);

    std::vector<Item> GetAllCosmetics() const;
    std::vector<Item> GetAllCosmeticsInGame(bool onlyIncludeUnlocked = false) const;
    std::vector<Item> GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked = false) const;
    Item GetCosmeticFromClientID(const std::string& clientID) const;
    bool IsClientIDValid(const std::string& clientID) const;
    std::string ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked = false) const;
    std::string ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked = false) const;
    int GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked = false) const;
    int GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked = false) const;
    std::string GetNextCosmeticID() const;
    Item GetNextCosmetic() const;
    Item GetNextSkippableCosmetic() const;
    void CycleForwardsThroughCosmetics();

    void EquipCosmetic(const std::string& clientID) { m_cosmeticManager->Equip(clientID); }
    void RemoveUnlock(const std::string& clientID) { m_cosmeticManager->RemoveUnlock(clientID); }
    bool HasUnlockedCosmetic(const std::string& clientID) const { return m_cosmeticManager->HasUnlockedItem(clientID); }
    bool HasSkippedCosmetic(const std::string& clientID) const { return m_cosmeticManager->HasSkippedItem(clientID); }
    std::string GetClientIDOfCurrentCosmetic() const { return m_cosmeticManager->GetCurrentCosmetic(); }
    Item GetEquippedCosmetic() const;
    std::shared_ptr<const engine::Template> GetEquipped() const;
    int NumberOfUnlocks() const;
    int NumberOfCosmetics() const;

    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    void SkipItemWithClientID(const std::string& clientID);
    bool HasUnlockedAllItemsInCosmeticOrder() const;
    // The item to offer next, or null. With ignoreAnyItemWithProgress an item
    // that has progress-reward progress counts as taken.
    Item GetNextUnlock(bool ignoreAnyItemWithProgress = false) const;

    UnlockManager& Unlocks() { return *m_cosmeticManager; }
    // The scene's values, for a manager made in code before it comes alive
    // (on an inactive object).
    void SetSceneValues(std::vector<Item> cosmetics, Item defaultCosmetic, std::string subKey);

private:
    void CheckSeenCosmetics();
    static std::string IdAt(const std::vector<Item>& list, int index);
    int IndexOfEquipped(const std::vector<Item>& list) const;

    std::string m_subKey;
    std::vector<engine::ResourceRef<CosmeticData>> m_cosmetics;
    std::vector<Item> m_catalogue;  // m_cosmetics loaded; then the ordered selection
    std::vector<Item> m_allCosmetics;
    engine::ResourceRef<CosmeticData> m_defaultCosmetic;
    std::unique_ptr<UnlockManager> m_cosmeticManager = std::make_unique<UnlockManager>();
    engine::EventToken m_settingsToken{};
    bool m_listening = false;
};

}  // namespace BRGameplay
