#pragma once
// MachineResourceInputArea: the input grid of a consuming machine (the
// distillation plant's barrels). The player stands in it and the back-pack
// delivers the accepted type into it one item at a time; the machine uses
// the last stored item for each cycle.
//
// Counting. m_numResourcesStored counts an item from the moment it leaves
// the back-pack (PreReceiveItem), so a grid whose slots are all spoken for
// refuses further deliveries even while items are still flying. Each item
// gets its slot at that moment too (reserved in send order and taken in
// arrival order), so two items in flight never share a slot. HasResource
// and HasItemOfType count only items that have arrived: the machine never
// counts on a barrel it cannot use yet.
//
// Arrival (ReceiveItem): the item is stored under its type with its slot,
// flies into its slot (under the owner machine), the received callback
// runs, "_resources_input_stored" + owner id is saved as the number of
// stored items of that type, and the display refreshes. TryUseItem takes
// the last stored item away again (destroyed, its slot freed, saved,
// counted down). LoadResource re-creates a stored item on load (refused
// when the grid is full) and marks it delivered so it cannot be picked up.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/core/object.h"
#include "game/events/game_types.h"
#include "game/interaction/player_interaction_interface.h"
#include "game/interaction/player_resource_transation_interface.h"
#include "game/machines/machine_resource_area_base.h"
#include "game/resources/resource_item_data.h"

namespace OilField {

class ResourceItem;
class ResourcesInputMachineUI;
class SpeechBubbleAnimator;

class MachineResourceInputArea : public MachineResourceAreaBase,
                                 public IPlayerInteractionInterface,
                                 public IPlayerResourceTransationInterface {
public:
    struct StoredItemsData {
        engine::Ref<ResourceItem> itemStored;
        int32_t idOfStoredItem = -1;
    };

    engine::Vector3 GetNextLandingPoint() override;
    void RemoveResourceFromArea(int id) override;
    bool IsFull() override;
    bool HasResource() override;

    // Player and back-pack.
    bool TryInteract(CharacterBase& player) override;
    void OnPlayerEnter() override {}
    void OnPlayerExit() override {}
    void PreReceiveItem(ResourceType resourceType) override;
    void ReceiveItem(ResourceItem& item) override;
    bool CanTransactionHappen() override { return !IsFull(); }
    bool CheckResourceNeeded(ResourceType resourceType) override;
    engine::Transform& GetTransform() override { return engine::Component::GetTransform(); }
    engine::Transform& GetTransform() const { return engine::Component::GetTransform(); }
    std::string GetMachineID() override;
    int GetMaxRequiredResourceOfType(ResourceType resourceType) override { return GetMaxQuantity(); }

    // The machine's side.
    void TryUseItem();
    void LoadResource();
    bool HasItemOfType(ResourceType type) const;
    int QuantityOfItems(ResourceType type) const;
    void RemoveNextResource();
    void BindEventToReceivedResources(std::function<void()> callback) { m_receivedResourceCallback = std::move(callback); }
    int NumResourcesStored() const { return m_numResourcesStored; }
    ResourceType AcceptedType() const;

    void SetAcceptedItem(engine::ResourceRef<ResourceItemData> item) { m_acceptedItem = std::move(item); }
    void SetDisplay(ResourcesInputMachineUI* display);

    void Reflect(engine::Fields& fields) override;
    void OnFirstFrame() override;

private:
    void Deposit(ResourceItem& item);
    void RefreshAmount();
    void SaveStored(ResourceType type);

    engine::ResourceRef<ResourceItemData> m_acceptedItem;
    engine::Ref<SpeechBubbleAnimator> m_speechBubbleAnimator;
    engine::Ref<ResourcesInputMachineUI> m_resourcesInputMachineUI;
    std::function<void()> m_receivedResourceCallback;
    int32_t m_numResourcesStored = 0;
    std::map<ResourceType, std::vector<StoredItemsData>> m_storedItems;
    std::deque<int> m_reservedSlots;  // slots of items in flight, in send order
};

}  // namespace OilField
