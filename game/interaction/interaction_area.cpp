/*
 * Runs the paying side of an area: it sets up the current stage's rows from the save, counts items
 * as they leave the back-pack and completes the stage when its rows reach zero.
 * InitializeContainers fills m_purchaseAreaDataSearch for the stage at m_buildingDataUpgradeIndex,
 * and the transaction methods find rows through it. An item passes PreReceiveItem on departure and
 * ReceiveItem on arrival; the second may call OnAllItemsRecieved, which advances the index. The
 * next stage takes no items until ShowNextUpgrade sets it up.
 */
#include "game/interaction/interaction_area.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/resources/resource_item.h"

namespace OilField {

// ---- rows ----------------------------------------------------------------------

ResourceType PurchaseAreaData::GetResourceItemType() const {
    // A row without data counts as oil barrels, so it shares a lookup key with a real oil barrel
    // row.
    auto data = m_data.Get();
    return data ? data->type : ResourceType::OIL_BARREL;
}

// The label shows what is still missing, not what was paid.
void PurchaseAreaData::SetText() {
    if (auto* text = m_text.Get()) text->SetText(std::to_string(m_quantity));
}

void PurchaseAreaData::SetIcon() {
    auto data = m_data.Get();
    if (auto* image = m_image.Get(); image && data) image->SetSprite(data->sprite);
}

// The row is switched on first because an earlier Hide may have left it off, and the label and
// image must be found before SetText and SetIcon use them.
void PurchaseAreaData::Initialize() {
    engine::SceneObject* row = m_rowObject.Get();
    if (!row) return;
    row->SetActive(true);
    m_image = row->GetComponentInChildren<engine::Image>(true);
    m_text = row->GetComponentInChildren<engine::TextLabel>(true);
    m_quantity = m_quantityMax;
    SetText();
    SetIcon();
}

void PurchaseAreaData::Hide() {
    if (auto* row = m_rowObject.Get()) row->SetActive(false);
}

void PurchaseAreaData::Reflect(engine::Fields& f) {
    f("m_data", m_data);
    f("m_quantityMax", m_quantityMax);
    f("m_rowObject", m_rowObject);
}

void InteractionArea::BuildingUpgradeData::Reflect(engine::Fields& f) { f("purchaseAreaData", purchaseAreaData); }

// ---- the area --------------------------------------------------------------------

void InteractionArea::Reflect(engine::Fields& f) {
    f("m_upgradeBuildingDatas", m_upgradeBuildingDatas);
    HybridSaveManager::ReflectSaveId(f, "m_interactionID", m_interactionID);
    f("m_speechBubbleAnimator", m_speechBubbleAnimator);
}

// These strings are the save keys themselves: changing the order of the parts orphans the counts
// already stored.
std::string InteractionArea::NeededKey(int stage, ResourceType type) const {
    return std::string(HybridSaveManager::RESOURCES_NEEDED) + std::string(HybridSaveManager::PURCHASE_UPGRADE_TARGET) +
           std::to_string(stage) + m_interactionID + std::string(ResourceTypeName(type));
}

// An empty slot means that stage is not set up yet. The index must be read here, before
// InitializeContainers picks a stage by it.
void InteractionArea::OnCreated() {
    m_buildingDataUpgradeIndex = HybridSaveManager::GetPurchaseUpgradeTargetLevel(m_interactionID);
    m_purchaseAreaDataSearch.assign(m_upgradeBuildingDatas.size(), std::nullopt);
    m_completedThisRun.assign(m_upgradeBuildingDatas.size(), false);
}

void InteractionArea::OnFirstFrame() { InitializeContainers(); }

SpeechBubbleAnimator* InteractionArea::Bubble() const { return m_speechBubbleAnimator.Get(); }

const InteractionArea::Lookup* InteractionArea::CurrentLookup() const {
    const int i = m_buildingDataUpgradeIndex;
    if (i < 0 || i >= static_cast<int>(m_purchaseAreaDataSearch.size())) return nullptr;
    const auto& slot = m_purchaseAreaDataSearch[static_cast<size_t>(i)];
    return slot ? &*slot : nullptr;
}

const PurchaseAreaData* InteractionArea::Row(ResourceType type) const {
    const Lookup* lookup = CurrentLookup();
    if (!lookup) return nullptr;
    auto it = lookup->find(ResourceTypeName(type));
    return it == lookup->end() ? nullptr : it->second;
}

void InteractionArea::InitializeContainers() {
    if (m_isInitialised) return;
    const int i = m_buildingDataUpgradeIndex;
    if (m_upgradeBuildingDatas.empty() || i < 0 || i >= StageCount()) return;
    // A stage already complete gets no lookup, so CanTransactionHappen stays false for it and no
    // bubble appears.
    if (HybridSaveManager::GetUpgradeComplete(m_interactionID, i)) {
        SetIsInitialised();
        return;
    }
    if (m_purchaseAreaDataSearch.size() != m_upgradeBuildingDatas.size()) {
        m_purchaseAreaDataSearch.assign(m_upgradeBuildingDatas.size(), std::nullopt);
        m_completedThisRun.assign(m_upgradeBuildingDatas.size(), false);
    }
    // The lookup holds raw pointers into the stage's row vector, so the stages must not be
    // replaced or resized once a stage is set up.
    Lookup lookup;
    for (PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(i)].purchaseAreaData) {
        row.Initialize();
        // One row per type: a second row of a type would never be paid.
        lookup.emplace(std::string(ResourceTypeName(row.GetResourceItemType())), &row);
    }
    for (auto& [name, row] : lookup) {
        // Without a row object Initialize leaves the count alone.
        row->m_quantity = row->m_quantityMax;
        const int paid = HybridSaveManager::GetInt(NeededKey(i, row->GetResourceItemType()));
        // Fill is used rather than PreReceiveItem, which would add to the saved count again. With
        // a maximum of 5 and 3 paid, the row ends at 2; a saved 7 stops at 0.
        for (int k = 0; k < paid; ++k) row->Fill();
        row->SetText();
        if (row->IsFilled()) row->Hide();
    }
    m_purchaseAreaDataSearch[static_cast<size_t>(i)] = std::move(lookup);
    TryAppear();
    // Set before the completion below, so a callback that asks for set-up again returns at once.
    m_isInitialised = true;
    // Every row paid but the completion never saved: the run ended while
    // the last item was in flight. The stage completes now rather than
    // waiting for an item it will never accept.
    if (IsInvested() && !m_completedThisRun[static_cast<size_t>(i)]) OnAllItemsRecieved();
}

void InteractionArea::TryAppear() {
    if (!IsInvested()) ShowSpeechBubble();
}

// The callback runs when the appear animation ends, by which time the area may be gone or an item
// paid; hence the Ref and the second look at the rows. Only an area with nothing paid pulses.
void InteractionArea::ShowSpeechBubble() {
    SpeechBubbleAnimator* bubble = Bubble();
    if (!bubble) return;
    engine::Ref<InteractionArea> self(this);
    bubble->PlayAppear([self] {
        InteractionArea* me = self.Get();
        if (!me || me->IsAnythingInvested()) return;
        // A frame later, so the appear state has handed over.
        struct Later {
            // The Ref is a parameter because a coroutine copies its parameters into its frame,
            // whereas a lambda's captures could be gone after the wait.
            static engine::Routine Pulse(engine::Ref<InteractionArea> area) {
                co_await engine::NextFrame{};
                if (auto* a = area.Get(); a && a->Bubble()) a->Bubble()->PlayPulse();
            }
        };
        me->StartRoutine(Later::Pulse(self));
    });
}

// Safe to follow with OnFirstFrame: whichever sets the stage up first makes the other return
// early.
void InteractionArea::OnPreRequisiteBuilt() {
    GetObject().SetActive(true);
    InitializeContainers();
}

// No valid stage counts as paid. So does a stage not set up yet, since its rows still hold the
// default quantity of 0; this keeps the bubble hidden between stages.
bool InteractionArea::IsInvested() const {
    const int i = m_buildingDataUpgradeIndex;
    if (m_upgradeBuildingDatas.empty() || i < 0 || i >= StageCount()) return true;
    for (const PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(i)].purchaseAreaData)
        if (!row.IsFilled()) return false;
    return true;
}

bool InteractionArea::IsAnythingInvested() const {
    const int i = m_buildingDataUpgradeIndex;
    if (i < 0 || i >= StageCount()) return false;
    for (const PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(i)].purchaseAreaData)
        if (row.HasInvested()) return true;
    return false;
}

// Sums the full price, not the remainder: rows of 5 and 3 give 8 even after 2 items are paid.
int InteractionArea::GetAmountItemsNeeded() const {
    const int i = m_buildingDataUpgradeIndex;
    if (i < 0 || i >= StageCount()) return 0;
    int total = 0;
    for (const PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(i)].purchaseAreaData)
        total += row.m_quantityMax;
    return total;
}

std::string InteractionArea::GetNameItemsNeeded() const {
    const int i = m_buildingDataUpgradeIndex;
    std::string names;
    if (i < 0 || i >= StageCount()) return names;
    for (const PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(i)].purchaseAreaData)
        names += ResourceTypeName(row.GetResourceItemType());
    return names;
}

void InteractionArea::OnPlayerEnter() {
    if (IsInvested()) return;
    if (auto* bubble = Bubble()) bubble->ScaleUp();
}

void InteractionArea::OnPlayerExit() {
    if (IsInvested()) return;
    if (auto* bubble = Bubble()) bubble->ScaleDown(!IsAnythingInvested());
}

// Turns false as soon as the last needed item leaves the back-pack, not when it lands, so no
// surplus is sent.
bool InteractionArea::CanTransactionHappen() { return !IsInvested() && CurrentLookup() != nullptr; }

bool InteractionArea::CheckResourceNeeded(ResourceType resourceType) {
    const PurchaseAreaData* row = Row(resourceType);
    return row && !row->IsFilled();
}

int InteractionArea::GetMaxRequiredResourceOfType(ResourceType resourceType) {
    const PurchaseAreaData* row = Row(resourceType);
    return row ? row->m_quantityMax : 0;
}

// The saved count rises even if the row is already full, so callers ask CheckResourceNeeded first.
// The label is left for ReceiveItem to refresh on arrival.
void InteractionArea::PreReceiveItem(ResourceType resourceType) {
    const Lookup* lookup = CurrentLookup();
    if (!lookup) return;
    auto it = lookup->find(ResourceTypeName(resourceType));
    if (it == lookup->end()) return;
    it->second->Fill();
    HybridSaveManager::IncrementInt(NeededKey(m_buildingDataUpgradeIndex, resourceType), 1);
}

// Counts were lowered at departure, so the first arrival can complete the stage. With 3 items sent
// for a row of 3, the first finds 0 left, hides the row and completes; the other two normally meet
// a next stage without a lookup and are just destroyed.
void InteractionArea::ReceiveItem(ResourceItem& item) {
    const Lookup* lookup = CurrentLookup();
    auto it = lookup ? lookup->find(ResourceTypeName(item.GetResourceType())) : Lookup::const_iterator{};
    if (lookup && it != lookup->end()) {
        PurchaseAreaData& row = *it->second;
        row.SetText();
        if (row.IsFilled()) row.Hide();
        const size_t stage = static_cast<size_t>(m_buildingDataUpgradeIndex);
        const bool done = stage < m_completedThisRun.size() && m_completedThisRun[stage];
        if (IsInvested()) {
            if (!done) OnAllItemsRecieved();
        } else if (auto* bubble = Bubble()) {
            bubble->PlayIdle();
        }
    }
    GetEngine().Destroy(item.GetObject());
}

// The stage is marked before the callbacks run, so an item arriving meanwhile cannot complete it
// again. During the callbacks CurrentStage still names the paid stage; the index moves only
// afterwards.
void InteractionArea::OnAllItemsRecieved() {
    const int i = m_buildingDataUpgradeIndex;
    if (i >= 0 && static_cast<size_t>(i) < m_completedThisRun.size()) m_completedThisRun[static_cast<size_t>(i)] = true;
    // A callback may register more; those wait for the next stage.
    auto callbacks = std::move(m_itemCompleteCallbacks);
    m_itemCompleteCallbacks.clear();
    for (auto& callback : callbacks)
        if (callback) callback();
    HybridSaveManager::SaveUpgradeComplete(m_interactionID, i);
    // The index stays on the last stage: with 3 stages, completing stage 2 gives min(3, 2) = 2.
    m_buildingDataUpgradeIndex = std::min(i + 1, std::max(0, StageCount() - 1));
    HybridSaveManager::SavePurchaseUpgradeTargetLevel(m_interactionID, m_buildingDataUpgradeIndex);
}

void InteractionArea::ListenForBuild(std::function<void()> callback) { m_itemCompleteCallbacks.push_back(std::move(callback)); }

// The flag is cleared because InitializeContainers does nothing while it is set. After the last
// stage the index points at a completed one, so nothing is shown.
void InteractionArea::ShowNextUpgrade() {
    if (m_buildingDataUpgradeIndex >= StageCount()) return;
    m_isInitialised = false;
    InitializeContainers();
}

}  // namespace OilField
