/*
 * Turns a press into a change of the equipped cosmetic and redraws three optional parts from the
 * manager's answers. The first frame and each press both set m_activeCosmeticData and then call
 * UpdateVisuals, which reads the manager again for the icon and the counter. The manager is looked
 * up afresh on each path, and without one nothing changes.
 */
#include "gameplay_toolkit/cosmetics/cosmetic_button.h"

#include <string>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"

namespace BRGameplay {

void CosmeticButton::Reflect(engine::Fields& f) {
    f("m_cosmeticIcon", m_cosmeticIcon);
    f("m_cosmeticLabel", m_cosmeticLabel);
    f("m_unlockNumDisplay", m_unlockNumDisplay);
    f("m_displayNextItem", m_displayNextItem);
}

void CosmeticButton::SetParts(engine::Image* icon, engine::TextLabel* label, engine::TextLabel* counter) {
    m_cosmeticIcon = engine::Ref<engine::Image>(icon);
    m_cosmeticLabel = engine::Ref<engine::TextLabel>(label);
    m_unlockNumDisplay = engine::Ref<engine::TextLabel>(counter);
}

void CosmeticButton::OnCreated() {
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick.Add([this] { OnCosmticButtonPressed(); }, *this);
}

// Visibility is decided here once, after drawing: one unlock gives 1 > 1, so the object is
// switched off, while two keep it on. Later presses redraw but leave the active flag alone.
void CosmeticButton::OnFirstFrame() {
    CosmeticManager* manager = CosmeticManager::Instance();
    if (!manager) return;
    m_activeCosmeticData = manager->GetEquippedCosmetic();
    UpdateVisuals();
    GetObject().SetActive(manager->NumberOfUnlocks() > MIN_NUM_UNLOCKS);
}

// The next id is read once, before equipping, because GetNextCosmeticID counts from the equipped
// item and would give a different answer afterwards.
void CosmeticButton::OnCosmticButtonPressed() {
    CosmeticManager* manager = CosmeticManager::Instance();
    if (!manager) return;
    const std::string next = manager->GetNextCosmeticID();
    m_activeCosmeticData = manager->GetCosmeticFromClientID(next);
    manager->EquipCosmetic(next);
    UpdateVisuals();
}

// Icon and label can show different items: with A, B and C unlocked and A equipped, a press equips
// B, so the label names B while the icon already shows C.
void CosmeticButton::UpdateVisuals() {
    CosmeticManager* manager = CosmeticManager::Instance();
    if (!manager) return;
    std::shared_ptr<CosmeticData> shown = m_displayNextItem ? manager->GetNextCosmetic() : manager->GetEquippedCosmetic();
    if (engine::Image* icon = m_cosmeticIcon.Get(); icon && shown)
        icon->SetSprite(shown->buttonImage.empty() ? shown->displayImage : shown->buttonImage);
    if (engine::TextLabel* label = m_cosmeticLabel.Get(); label && m_activeCosmeticData)
        label->SetText(Brelvo::GetLocalisedText(m_activeCosmeticData->localKey));
    if (engine::TextLabel* counter = m_unlockNumDisplay.Get())
        counter->SetText(std::to_string(manager->NumberOfUnlocks()) + "/" +
                         std::to_string(manager->NumberOfCosmetics() + 1));
}

}  // namespace BRGameplay
