/*
 * Shows one unlocked cosmetic and awards it when the pop-up ends, whichever way it ends. Config
 * keeps the item and may start the CloseLater routine; that routine and the collect button both go
 * through Award and then Close. IsClosing and m_awarded are the shared guards that stop these two
 * paths from acting twice.
 */
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"

namespace BRGameplay {

void PopUpCosmeticUnlock::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_displayImage", m_displayImage);
    f("m_displayName", m_displayName);
    f("m_collectButton", m_collectButton);
}

void PopUpCosmeticUnlock::OnCreated() {
    PopUpBase::OnCreated();
    if (engine::Button* button = m_collectButton.Get()) button->onClick.Add([this] { OnCloseButtonPressed(); }, *this);
}

void PopUpCosmeticUnlock::Config(std::shared_ptr<const CosmeticData> unlockData, Callback closeCallback,
                                 bool autoClose, bool awardOnClose) {
    m_unlockData = std::move(unlockData);
    m_closeCallback = std::move(closeCallback);
    m_autoAwardUnlock = awardOnClose;
    // Without an item the template's own picture and text stay, and Award later does nothing.
    if (m_unlockData) {
        if (engine::Image* image = m_displayImage.Get()) image->SetSprite(m_unlockData->displayImage);
        if (engine::TextLabel* label = m_displayName.Get())
            label->SetText(Brelvo::GetLocalisedText(m_unlockData->localKey));
    }
    if (autoClose) m_autoClose = StartRoutine(CloseLater());
}

engine::Routine PopUpCosmeticUnlock::CloseLater() {
    co_await engine::Seconds{CLOSED_DELAY};
    if (IsClosing()) co_return;
    Award();
    if (m_closeCallback) m_closeCallback();
    Close();
}

void PopUpCosmeticUnlock::OnCloseButtonPressed() {
    if (IsClosing()) return;
    // Ends the wait first, so CloseLater cannot resume and call the callback after the press.
    m_autoClose.Stop();
    PlaySharedSound(SOUND_BUTTON_POSITIVE);
    Award();
    Close();
}

void PopUpCosmeticUnlock::Award() {
    if (m_awarded || !m_autoAwardUnlock || !m_unlockData) return;
    // Set before the manager is called, so a nested call cannot award again.
    m_awarded = true;
    if (CosmeticManager* manager = CosmeticManager::Instance())
        manager->UnlockItemWithClientID(m_unlockData->clientID, true);
}

}  // namespace BRGameplay
