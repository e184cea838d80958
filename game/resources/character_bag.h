#pragma once
// CharacterBag: the back-pack, a fixed grid of slots on the character that
// pick-ups fill in slot order and deliveries empty from the top, one item
// at a time, into the area the player stands idle in.
//
// The grid has m_bagSize (x, y, z) slots, m_bagOffset apart; slots stack
// upward first, then along z, then along x: for a 2x3x1 bag the first three
// items make the column at x 0 and the next three the column at x 1. An
// axis below 1 has no slots.
//
// A delivery walks the slots from the last down to the first; items the
// area does not need are passed over and, after each delivered item, sink
// into the holes it left (the stack stays filled from slot 0 upward). It
// ends when the area stops accepting items, when every slot was visited,
// or with StopDeliver (the player moved).
//
// Saved per level as "bag_value" under the character's saving id: the type
// numbers of the occupied slots in slot order. The saving id is given with
// Config (the character does it when it is created); the bag restores its
// contents once it has both its grid and its id, whichever comes last.
// Saved entries beyond the grid (a grid made smaller since) are left out,
// as are types without an item asset; the next save writes what the bag
// holds. Of several item assets of one type, the first by path is used.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/vector.h"
#include "game/events/game_types.h"

namespace OilField {

class IPlayerResourceTransationInterface;
class ResourceItem;

class CharacterBag : public engine::Component {
public:
    struct SlotData {
        engine::Vector3 m_position{};
        engine::Ref<ResourceItem> m_resourceItem;

        const engine::Vector3& GetPosition() const { return m_position; }
        void AddItem(ResourceItem& item);
        void RemoveItem() { m_resourceItem.Reset(); }
        ResourceItem* GetResourceItem() const { return m_resourceItem.Get(); }
        ResourceType GetResourcesType() const;
    };

    static constexpr float ANALYTICS_PICKUP_COOLDOWN_TIME = 1.0f;
    static constexpr const char* SAVE_KEY = "bag_value";

    void Config(std::string playerID);
    const std::string& PlayerID() const { return m_playerID; }
    // True when no slot is empty; otherwise the first empty slot becomes
    // the one the next AddItem fills.
    bool IsBagFull();
    bool IsBagEmpty() const;
    int GetTotalBagCount(ResourceType type) const;
    int Capacity() const { return static_cast<int>(m_slotsData.size()); }
    // A pick-up: call IsBagFull first (false) and check the item CanPickup.
    void AddItem(ResourceItem& resourceItem);
    void DeliverItems(IPlayerResourceTransationInterface& interactionArea);
    void StopDeliver();
    bool IsDelivering() const { return m_deliverRoutine.IsRunning(); }
    const std::vector<SlotData>& Slots() const { return m_slotsData; }
    // The saved list as it would be written now.
    std::vector<int32_t> SavedList() const;

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void CreateGrid();
    void Restore();
    void Save();
    void Compact();
    void RaiseBagValue(ResourceType type);
    engine::Routine DeliverRoutine(engine::Ref<engine::Component> owner, IPlayerResourceTransationInterface* area);
    engine::Routine AnnounceCounts();
    engine::Routine PickUpCooldown(float seconds);

    engine::Ref<engine::Transform> m_attachTransform;
    engine::Vector3 m_bagSize{1, 1, 1};
    engine::Vector3 m_bagOffset{0.5f, 0.5f, 0.5f};
    std::vector<SlotData> m_slotsData;
    int m_slotDataAddIndex = 0;
    std::vector<int> m_slotsOrder;  // indices of slots passed over by the running delivery
    float m_deliverWaitTimer = 0.1f;
    engine::RoutineHandle m_deliverRoutine;
    engine::RoutineHandle m_pickedUpAnalyticsRoutine;
    std::string m_playerID;
    ResourceType m_lastResourceType = ResourceType::OIL_BARREL;
    bool m_created = false;
    bool m_restored = false;
    engine::EventToken m_gameStartedToken;
};

}  // namespace OilField
