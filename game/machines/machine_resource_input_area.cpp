/*
 * Takes delivered items into a machine's input grid, keeps them by type until the machine uses
 * them, and passes the stored quantity on to the save and the display. A delivery starts in
 * TryInteract, is counted and given a slot in PreReceiveItem, and ends in Deposit. LoadResource
 * joins at Deposit after counting its item itself. m_numResourcesStored includes items still on
 * their way while m_storedItems holds arrivals only, so each way in has to raise the counter once
 * before Deposit.
 */
#include "game/machines/machine_resource_input_area.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/machines/machine_base.h"
#include "game/machines/resources_input_machine_ui.h"
#include "game/player/character_base.h"
#include "game/resources/character_bag.h"
#include "game/resources/resource_item.h"

namespace OilField {

ResourceType MachineResourceInputArea::AcceptedType() const {
    const auto data = m_acceptedItem.Get();
    // With no item data to read, OIL_BARREL is used, so type checks and lookups still have a key.
    return data ? data->type : ResourceType::OIL_BARREL;
}

void MachineResourceInputArea::SetDisplay(ResourcesInputMachineUI* display) { m_resourcesInputMachineUI = display; }

std::string MachineResourceInputArea::GetMachineID() {
    MachineBase* owner = m_connectedMachine.Get();
    return owner ? owner->GetMachineID() : std::string{};
}

// ---- slots ------------------------------------------------------------------------

bool MachineResourceInputArea::IsFull() {
    MachineResourceAreaBase::IsFull();  // keeps the current slot up to date
    // The test is >= because PreReceiveItem counts an item even when no slot is left, which can
    // push the counter past the number of slots.
    return m_numResourcesStored >= static_cast<int32_t>(m_resourceAreaDatas.size());
}

bool MachineResourceInputArea::HasResource() { return HasItemOfType(AcceptedType()); }

engine::Vector3 MachineResourceInputArea::GetNextLandingPoint() {
    // A reserved slot is already marked filled, so it is handed out directly; the base search
    // would pass over it and fill a second slot for the same item.
    if (!m_reservedSlots.empty()) {
        const int slot = m_reservedSlots.front();
        m_reservedSlots.pop_front();
        m_lastLandedIndex = slot;
        return m_resourceAreaDatas[static_cast<size_t>(slot)].GetPosition();
    }
    return MachineResourceAreaBase::GetNextLandingPoint();
}

void MachineResourceInputArea::RemoveResourceFromArea(int id) { MachineResourceAreaBase::RemoveResourceFromArea(id); }

void MachineResourceInputArea::RemoveNextResource() {
    RemoveResourceFromArea(m_resourceAreaDataIndex);
}

// ---- deliveries -------------------------------------------------------------------

bool MachineResourceInputArea::TryInteract(CharacterBase& player) {
    if (IsFull()) return false;
    CharacterBag* bag = player.GetBag();
    if (!bag) return false;
    bag->DeliverItems(*this);
    // True says only that the bag was asked to deliver, not that an item left it.
    return true;
}

bool MachineResourceInputArea::CheckResourceNeeded(ResourceType resourceType) { return resourceType == AcceptedType(); }

void MachineResourceInputArea::PreReceiveItem(ResourceType resourceType) {
    // Because the count goes up first, the search below must be the base class's. With 6 slots and
    // 5 items the counter is now 6, so this class's IsFull would answer true and the last free
    // slot would never be reserved.
    ++m_numResourcesStored;
    // The slot is the item's from now on; the grid's own search skips it.
    if (!MachineResourceAreaBase::IsFull()) {
        const int slot = m_resourceAreaDataIndex;
        m_resourceAreaDatas[static_cast<size_t>(slot)].SetFilled(true);
        m_reservedSlots.push_back(slot);
    }
}

void MachineResourceInputArea::ReceiveItem(ResourceItem& item) { Deposit(item); }

void MachineResourceInputArea::Deposit(ResourceItem& item) {
    // The order matters: this call sets the slot index that the next line reads.
    const engine::Vector3 point = GetNextLandingPoint();
    const int slot = GetNextLandingPointID();
    if (slot < 0) {
        // Nowhere to put it (more arrived than was sent): it is not stored.
        engine::Log::Warning("Input area of \"" + GetMachineID() + "\": an item arrived with no free slot");
        // Takes back the count made before Deposit was called, so the lost item does not occupy a
        // place in the total.
        --m_numResourcesStored;
        GetEngine().Destroy(item.GetObject());
        return;
    }
    const ResourceType type = item.GetResourceType();
    m_storedItems[type].push_back({&item, slot});
    MachineBase* owner = m_connectedMachine.Get();
    item.DepositToInputArea(owner ? &owner->GetTransform() : &GetTransform(), point, slot);
    // Called through a local copy, so a callback that binds a new one does not destroy itself
    // while running. The save follows and reads the list afresh, so an item used up inside the
    // callback is not saved as stored.
    if (auto callback = m_receivedResourceCallback) callback();
    SaveStored(type);
    RefreshAmount();
}

void MachineResourceInputArea::TryUseItem() {
    const ResourceType type = AcceptedType();
    auto it = m_storedItems.find(type);
    if (it == m_storedItems.end() || it->second.empty()) return;
    // Copied, because pop_back destroys the entry while its item and slot are still needed. The
    // latest arrival goes first: after arrivals in slots 0, 1 and 2, slot 2 is emptied.
    StoredItemsData last = it->second.back();
    it->second.pop_back();
    // An item that is already gone is skipped, but its slot and its count are still released.
    if (ResourceItem* item = last.itemStored.Get()) GetEngine().Destroy(item->GetObject());
    RemoveResourceFromArea(last.idOfStoredItem);
    // Runs after the pop, so using one of three items saves 2.
    SaveStored(type);
    --m_numResourcesStored;
    RefreshAmount();
}

void MachineResourceInputArea::LoadResource() {
    // Besides refusing a full grid, this call sets the current slot to a free one. Deposit can
    // then fill it without asking again, which matters for the last slot, where the count raised
    // below would already read as full.
    if (IsFull()) return;
    const auto data = m_acceptedItem.Get();
    const auto source = data ? data->item.Get() : nullptr;
    engine::InstantiateOptions options;
    options.engine = &GetEngine();
    options.registry = &engine::Resources::Registry();
    engine::SceneObject* made = source ? engine::InstantiateWith(*source, options) : nullptr;
    ResourceItem* item = made ? made->GetComponent<ResourceItem>() : nullptr;
    if (!item) {
        engine::Log::Error("Input area of \"" + GetMachineID() + "\": its accepted item has no template to load from");
        // An instance without a ResourceItem would otherwise stay in the scene with nothing
        // keeping track of it.
        if (made) GetEngine().Destroy(*made);
        return;
    }
    made->GetTransform().SetPosition(GetTransform().Position());
    ++m_numResourcesStored;
    Deposit(*item);
    item->SetDelivered(true);
}

bool MachineResourceInputArea::HasItemOfType(ResourceType type) const { return QuantityOfItems(type) > 0; }

int MachineResourceInputArea::QuantityOfItems(ResourceType type) const {
    auto it = m_storedItems.find(type);
    return it == m_storedItems.end() ? 0 : static_cast<int>(it->second.size());
}

void MachineResourceInputArea::SaveStored(ResourceType type) {
    MachineBase* owner = m_connectedMachine.Get();
    if (!owner) return;
    // Every Deposit writes the present quantity, so restoring three items saves 1, 2 and then 3.
    // Code that restores them has to read the saved number before its first LoadResource.
    HybridSaveManager::SaveInt(std::string(HybridSaveManager::RESOURCES_STORED) + owner->GetMachineID(),
                               QuantityOfItems(type));
}

void MachineResourceInputArea::RefreshAmount() {
    // The amount shown is for the display's own type, which is set apart from the accepted type.
    if (ResourcesInputMachineUI* display = m_resourcesInputMachineUI.Get())
        display->SetCurrentAmountText(QuantityOfItems(display->GetResourceType()));
    if (SpeechBubbleAnimator* bubble = m_speechBubbleAnimator.Get()) bubble->PlayPulse();
}

void MachineResourceInputArea::OnFirstFrame() {
    if (ResourcesInputMachineUI* display = m_resourcesInputMachineUI.Get()) display->SetMaxAmountText(GetMaxQuantity());
    RefreshAmount();
}

void MachineResourceInputArea::Reflect(engine::Fields& f) {
    MachineResourceAreaBase::Reflect(f);
    f("m_acceptedItem", m_acceptedItem);
    f("m_speechBubbleAnimator", m_speechBubbleAnimator);
    f("m_resourcesInputMachineUI", m_resourcesInputMachineUI);
}

}  // namespace OilField
