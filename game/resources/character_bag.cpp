/*
 * Keeps the carried items in a vector of slots built once from the bag's size, and runs their
 * pick-up, delivery and saving. For a pick-up the caller asks IsBagFull, which also chooses the
 * slot, and AddItem then fills it, raises the events and saves. DeliverItems starts a routine that
 * empties slots from the top and closes the gaps after each item. Pick-ups and deliveries share
 * the analytics transaction and the last handled type, so a change on one side reaches the other.
 */
#include "game/resources/character_bag.h"

#include <algorithm>
#include <cmath>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/events/gameplay_events.h"
#include "game/resources/transaction_analytics.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/player_resource_transation_interface.h"
#include "game/resources/resource_item.h"
#include "game/resources/resource_item_data.h"
#include "game/tutorial/ftue_controller.h"

namespace OilField {

void CharacterBag::SlotData::AddItem(ResourceItem& item) { m_resourceItem = engine::Ref<ResourceItem>(&item); }

// COUNT stands for an empty slot; it is one past the usable type numbers.
ResourceType CharacterBag::SlotData::GetResourcesType() const {
    const ResourceItem* item = m_resourceItem.Get();
    return item ? item->GetResourceType() : ResourceType::COUNT;
}

// The size and offset are read when the grid is built in OnCreated, so changing them later does
// not rebuild it.
void CharacterBag::Reflect(engine::Fields& f) {
    f("m_attachTransform", m_attachTransform);
    f("m_bagSize", m_bagSize);
    f("m_bagOffset", m_bagOffset);
    f("m_deliverWaitTimer", m_deliverWaitTimer);
}

void CharacterBag::OnCreated() {
    CreateGrid();
    // Set once the grid exists, because Restore needs slots to fill and refuses to run before
    // this.
    m_created = true;
    Restore();
    if (engine::Transform* attach = m_attachTransform.Get()) GetTransform().SetParent(attach, true);
    m_gameStartedToken = GameplayEvents::GameStarted.Add([this] { StartRoutine(AnnounceCounts()); }, *this);
}

void CharacterBag::OnFirstFrame() { m_slotsOrder.clear(); }

// The handler captures this, so it must not outlive the bag.
void CharacterBag::OnDestroyed() { GameplayEvents::GameStarted.Remove(m_gameStartedToken); }

void CharacterBag::Config(std::string playerID) {
    m_playerID = std::move(playerID);
    Restore();
}

// Sizes are rounded down: 2.7 gives 2 slots, 0.9 gives none. The nesting makes the index x*sz*sy +
// z*sy + y, so in a 2x3x1 bag slot 4 is x 1, y 1, at (0.5, 0.5, 0) with the default offset.
void CharacterBag::CreateGrid() {
    m_slotsData.clear();
    const int sx = static_cast<int>(std::floor(m_bagSize.x));
    const int sy = static_cast<int>(std::floor(m_bagSize.y));
    const int sz = static_cast<int>(std::floor(m_bagSize.z));
    for (int x = 0; x <= sx - 1; ++x)
        for (int z = 0; z <= sz - 1; ++z)
            for (int y = 0; y <= sy - 1; ++y) {
                SlotData slot;
                slot.m_position = {static_cast<float>(x) * m_bagOffset.x, static_cast<float>(y) * m_bagOffset.y,
                                   static_cast<float>(z) * m_bagOffset.z};
                m_slotsData.push_back(slot);
            }
}

void CharacterBag::Restore() {
    // Both OnCreated and Config call this; whichever comes second passes the guard, and it passes
    // only once.
    if (!m_created || m_restored || m_playerID.empty()) return;
    m_restored = true;
    const std::vector<int32_t> saved = HybridSaveManager::GetBag(m_playerID);
    if (saved.empty()) return;
    // The first asset of each type, by path.
    std::vector<std::shared_ptr<ResourceItemData>> byType(static_cast<size_t>(ResourceType::COUNT));
    for (const std::string& path : engine::Resources::ListFolder(ResourceItemData::FOLDER)) {
        auto data = engine::Resources::LoadAsset<ResourceItemData>(path);
        if (!data) continue;
        // A negative type turns into a huge unsigned number, so the single upper bound check
        // rejects it too.
        const auto t = static_cast<size_t>(data->type);
        if (t < byType.size() && !byType[t]) byType[t] = data;
    }
    if (saved.size() > m_slotsData.size())
        engine::Log::Warning("back-pack \"" + m_playerID + "\": " + std::to_string(saved.size()) + " saved items for " +
                             std::to_string(m_slotsData.size()) + " slots; the extra ones are left out");
    const size_t count = std::min(saved.size(), m_slotsData.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t type = saved[i];
        // A skipped entry leaves its slot empty: if the second of three saved items has no asset,
        // slots 0 and 2 are filled and the next pick-up goes to slot 1.
        if (type < 0 || static_cast<size_t>(type) >= byType.size() || !byType[static_cast<size_t>(type)]) continue;
        auto templ = byType[static_cast<size_t>(type)]->item.Get();
        if (!templ) continue;
        // Made with the registry the assets came from.
        engine::InstantiateOptions options;
        options.engine = &GetEngine();
        options.parent = &GetTransform();
        options.registry = &engine::Resources::Registry();
        engine::SceneObject* made = engine::InstantiateWith(*templ, options);
        ResourceItem* item = made ? made->GetComponent<ResourceItem>() : nullptr;
        if (!item) {
            // An object without a ResourceItem cannot be held by a slot, so it is removed rather
            // than left under the bag.
            if (made) GetEngine().Destroy(*made);
            continue;
        }
        m_slotsData[i].AddItem(*item);
        item->InstantPickup(GetTransform(), m_slotsData[i].m_position);
    }
}

// Empty slots are dropped, so a position in this list need not equal the slot index.
std::vector<int32_t> CharacterBag::SavedList() const {
    std::vector<int32_t> list;
    for (const SlotData& slot : m_slotsData)
        if (slot.GetResourceItem()) list.push_back(static_cast<int32_t>(slot.GetResourcesType()));
    return list;
}

void CharacterBag::Save() {
    if (m_playerID.empty()) return;
    HybridSaveManager::SaveBag(m_playerID, SavedList());
}

// When the bag is full the add index keeps its old value, which points at a taken slot or outside
// the grid, and AddItem then does nothing.
bool CharacterBag::IsBagFull() {
    for (size_t i = 0; i < m_slotsData.size(); ++i)
        if (!m_slotsData[i].GetResourceItem()) {
            m_slotDataAddIndex = static_cast<int>(i);
            return false;
        }
    return true;
}

bool CharacterBag::IsBagEmpty() const {
    for (const SlotData& slot : m_slotsData)
        if (slot.GetResourceItem()) return false;
    return true;
}

int CharacterBag::GetTotalBagCount(ResourceType type) const {
    int n = 0;
    for (const SlotData& slot : m_slotsData)
        if (slot.GetResourceItem() && slot.GetResourcesType() == type) ++n;
    return n;
}

// The count covers one type, but the capacity sent with it is that of the whole bag.
void CharacterBag::RaiseBagValue(ResourceType type) {
    GameplayEvents::SendBagValueChangedEvent(GetTotalBagCount(type), Capacity(), type);
}

void CharacterBag::AddItem(ResourceItem& resourceItem) {
    if (m_slotDataAddIndex < 0 || m_slotDataAddIndex >= Capacity()) return;
    SlotData& slot = m_slotsData[static_cast<size_t>(m_slotDataAddIndex)];
    if (slot.GetResourceItem()) return;  // IsBagFull was not asked first
    const ResourceType pickedType = resourceItem.GetResourceType();
    // A transaction covers one resource type, so picking up another type closes the open one
    // before starting the next.
    if (!TransactionAnalytics::IsMidTransaction() || pickedType != m_lastResourceType) {
        if (TransactionAnalytics::IsMidTransaction()) TransactionAnalytics::TransactionComplete();
        TransactionAnalytics::TransactionStarted(pickedType, "", 0);
    }
    TransactionAnalytics::UpdateTransaction(1);
    slot.AddItem(resourceItem);
    resourceItem.PickUp(GetTransform(), slot.m_position);
    ::Brelvo::TriggerHaptics(BRCore::HapticType::LIGHT);
    const ResourceType type = resourceItem.GetResourceType();
    // The slot is already filled here, so the count sent includes the new item.
    RaiseBagValue(type);
    GameplayEvents::SendResourceCollectedEvent();
    if (FTUEController* tutorial = FTUEController::GetLevelController()) tutorial->IncreaseNumResourcesCollected(1);
    Save();
    m_lastResourceType = type;
    // Each pick-up restarts the one-second wait: items taken at 0, 0.4 and 0.9 seconds share a
    // transaction that closes at 1.9.
    m_pickedUpAnalyticsRoutine.Stop();
    m_pickedUpAnalyticsRoutine = StartRoutine(PickUpCooldown(ANALYTICS_PICKUP_COOLDOWN_TIME));
}

engine::Routine CharacterBag::PickUpCooldown(float seconds) {
    co_await engine::Seconds{seconds};
    if (TransactionAnalytics::IsMidTransaction()) TransactionAnalytics::TransactionComplete();
    m_pickedUpAnalyticsRoutine = {};
}

void CharacterBag::DeliverItems(IPlayerResourceTransationInterface& interactionArea) {
    if (IsBagEmpty()) return;
    // A pick-up transaction still waiting for its cooldown is closed now, so that the delivery
    // does not continue it.
    if (m_pickedUpAnalyticsRoutine.IsRunning() && TransactionAnalytics::IsMidTransaction()) {
        m_pickedUpAnalyticsRoutine.Stop();
        m_pickedUpAnalyticsRoutine = {};
        TransactionAnalytics::TransactionComplete();
    }
    if (m_deliverRoutine.IsRunning()) return;
    // The interface pointer alone cannot tell whether the area still exists; a Ref to its
    // component can.
    auto* owner = dynamic_cast<engine::Component*>(&interactionArea);
    if (!owner) return;  // areas are components: their lifetime guards the delivery
    m_deliverRoutine = StartRoutine(DeliverRoutine(engine::Ref<engine::Component>(owner), &interactionArea));
}

// Items already in flight still land, since their callbacks do not depend on the routine.
void CharacterBag::StopDeliver() {
    if (!m_deliverRoutine.IsRunning()) return;
    m_deliverRoutine.Stop();
    m_deliverRoutine = {};
    m_slotsOrder.clear();
}

// Indices were recorded from the top down, so reading them backwards moves the lowest item first
// and keeps the order. With 3 and 2 passed over and slot 1 just emptied, 2 moves to 1, then 3 to
// 2, and the list becomes 2, 1.
void CharacterBag::Compact() {
    for (int k = static_cast<int>(m_slotsOrder.size()) - 1; k >= 0; --k) {
        const int from = m_slotsOrder[static_cast<size_t>(k)];
        auto hole = std::find_if(m_slotsData.begin(), m_slotsData.end(), [](const SlotData& s) { return !s.GetResourceItem(); });
        if (hole == m_slotsData.end()) continue;
        const int to = static_cast<int>(hole - m_slotsData.begin());
        if (to >= from) continue;  // already as low as it goes
        ResourceItem* item = m_slotsData[static_cast<size_t>(from)].GetResourceItem();
        if (!item) continue;
        hole->AddItem(*item);
        m_slotsData[static_cast<size_t>(from)].RemoveItem();
        item->GetTransform().SetLocalPosition(hole->m_position);
        m_slotsOrder[static_cast<size_t>(k)] = to;
    }
}

engine::Routine CharacterBag::DeliverRoutine(engine::Ref<engine::Component> owner, IPlayerResourceTransationInterface* area) {
    for (int i = Capacity() - 1; i >= 0; --i) {
        // The owner is tested first because area may dangle after a wait.
        if (!owner || !area->CanTransactionHappen()) break;
        SlotData& slot = m_slotsData[static_cast<size_t>(i)];
        ResourceItem* item = slot.GetResourceItem();
        if (!item) continue;
        const ResourceType type = item->GetResourceType();
        if (!area->CheckResourceNeeded(type)) {
            m_slotsOrder.push_back(i);
            continue;
        }
        if (!TransactionAnalytics::IsMidTransaction())
            TransactionAnalytics::TransactionStarted(type, area->GetMachineID(), area->GetMaxRequiredResourceOfType(type));
        // Emptied at take-off, so a save made during the flight no longer lists the item.
        slot.RemoveItem();
        area->PreReceiveItem(type);
        engine::Ref<CharacterBag> self(this);
        engine::Ref<ResourceItem> flying(item);
        // The callback holds Refs because the bag, the item or the area may be gone on landing.
        // The count is taken then, so items launched meanwhile are already missing from it.
        item->Deliver(area->GetTransform(), [self, owner, area, flying, type] {
            ResourceItem* arrived = flying.Get();
            if (!arrived) return;
            if (CharacterBag* bag = self.Get()) bag->RaiseBagValue(type);
            ::Brelvo::TriggerHaptics(BRCore::HapticType::LIGHT);
            if (owner)
                area->ReceiveItem(*arrived);
            else
                arrived->GetEngine().Destroy(arrived->GetObject());  // the area went away meanwhile
        });
        Compact();
        Save();
        if (type != m_lastResourceType && TransactionAnalytics::IsMidTransaction()) {
            TransactionAnalytics::TransactionComplete();
            TransactionAnalytics::TransactionStarted(type, area->GetMachineID(), area->GetMaxRequiredResourceOfType(type));
        } else {
            TransactionAnalytics::UpdateTransaction(-1);
        }
        m_lastResourceType = type;
        // Spaces the take-offs, by default at 0, 0.1 and 0.2 seconds for three items.
        co_await engine::Seconds{m_deliverWaitTimer};
    }
    if (TransactionAnalytics::IsMidTransaction()) TransactionAnalytics::TransactionComplete();
    m_slotsOrder.clear();
    // Clearing the handle lets a later DeliverItems start a new walk.
    m_deliverRoutine = {};
}

// Waits a frame before each type, so barrels are announced one frame after the start and jerry
// cans on the next, even when the count is zero.
engine::Routine CharacterBag::AnnounceCounts() {
    for (ResourceType type : {ResourceType::OIL_BARREL, ResourceType::JERRY_CAN}) {
        co_await engine::NextFrame{};
        RaiseBagValue(type);
    }
}

}  // namespace OilField
