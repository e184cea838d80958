/*
 * Listens for bag changes from creation to destruction and updates the row of the type that
 * changed. A type without a row is ignored. The parts of a row are optional too: a missing text,
 * animator or holder is skipped and the others still work.
 */
#include "game/resources/resources_counter_ui.h"

#include "engine/content/fields.h"
#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/resources/resource_item_data.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void ResourcesCounterUI::ResourceCounterData::SetText(int count) {
    if (auto* text = m_text.Get()) text->SetText(std::to_string(count));
}

void ResourcesCounterUI::ResourceCounterData::SetTextColor(const engine::Colour& colour) {
    if (auto* text = m_text.Get()) text->SetColour(colour);
}

void ResourcesCounterUI::ResourceCounterData::ShowUI(bool show) {
    if (auto* holder = m_holderUI.Get()) holder->SetActive(show);
}

void ResourcesCounterUI::ResourceCounterData::Reflect(engine::Fields& f) {
    f("m_type", m_type);
    f("m_text", m_text);
    f("m_animator", m_animator);
    f("m_holderUI", m_holderUI);
}

void ResourcesCounterUI::Reflect(engine::Fields& f) {
    f("m_resourceountersData", m_resourceountersData);
    f("m_spaceAvailableTextColor", m_spaceAvailableTextColor);
    f("m_bagFullTextColor", m_bagFullTextColor);
}

// The handler captures a bare `this`, so the token is kept for OnDestroyed to remove it.
void ResourcesCounterUI::OnCreated() {
    m_token = GameplayEvents::BagValueChangedEvent.Add(
        [this](int total, int capacity, ResourceType type) { OnBagValueChanged(total, capacity, type); }, *this);
}

void ResourcesCounterUI::OnDestroyed() { GameplayEvents::BagValueChangedEvent.Remove(m_token); }

// Hides the row once; later bag changes still update its text but do not show it again.
void ResourcesCounterUI::OnFirstFrame() {
    if (HybridSaveManager::CurrentLevel() == 0) EnableResource(ResourceType::JERRY_CAN, false);
}

// The first row of a type wins. The pointer leads into the vector, so it must not be kept across
// SetRows.
ResourcesCounterUI::ResourceCounterData* ResourcesCounterUI::Row(ResourceType type) {
    for (auto& row : m_resourceountersData)
        if (row.m_type == type) return &row;
    return nullptr;
}

void ResourcesCounterUI::EnableResource(ResourceType type, bool enabled) {
    if (ResourceCounterData* row = Row(type)) row->ShowUI(enabled);
}

void ResourcesCounterUI::OnBagValueChanged(int currentBagTotal, int maxCapacity, ResourceType type) {
    ResourceCounterData* row = Row(type);
    if (!row) return;
    if (auto* animator = row->GetAnimator()) animator->Play(ANIM_COUNTCHANGE);
    row->SetText(currentBagTotal);
    // The test is for equality: 10 of 10 gives the full colour, 9 of 10 the normal one.
    row->SetTextColor(currentBagTotal == maxCapacity ? m_bagFullTextColor : m_spaceAvailableTextColor);
}

}  // namespace OilField
