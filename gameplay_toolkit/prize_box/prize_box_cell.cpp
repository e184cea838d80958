/*
 * Turns a press into a prize and reports it to the parent pop-up, which owns the keys, the prize
 * order and the payout. The order of calls in OnPress matters: the prize value is fetched first,
 * the prize is recorded next, and OpenBox comes last because it may end the round. Each opened
 * chest then owes the parent one OpenAnimFinished, or the end of the round would wait forever.
 */
#include "gameplay_toolkit/prize_box/prize_box_cell.h"

#include <string>

#include "core_framework/facades/brelvo.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"

namespace BRGameplay {

void PrizeBoxCell::Reflect(engine::Fields& f) {
    f("m_anim", m_anim);
    f("m_prizeAmount", m_prizeAmount);
    f("m_prizeImage", m_prizeImage);
    f("m_closedVisual", m_closedVisual);
    f("m_openVisual", m_openVisual);
}

void PrizeBoxCell::OnCreated() {
    if (engine::Button* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnPress(); }, *this);
}

void PrizeBoxCell::SetParent(PopUpPrizeBox* parent) { m_parent = engine::Ref<PopUpPrizeBox>(parent); }

void PrizeBoxCell::RefreshInteractable() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        PopUpPrizeBox* parent = m_parent.Get();
        button->SetInteractable(!m_isOpen && parent && parent->CanOpenMore());
    }
}

void PrizeBoxCell::Wiggle() {
    BRCore::UI::UIAnimator* anim = m_anim.Get();
    if (m_isOpen || !anim) return;
    // The chest may be destroyed or opened before the shake ends. The reference covers the first
    // case, and the check on m_isOpen keeps the default state from replacing the opening
    // animation.
    engine::Ref<PrizeBoxCell> self(this);
    anim->PlayAnimation(ANIM_IDLE_SHAKE, [self] {
        PrizeBoxCell* cell = self.Get();
        if (cell && !cell->m_isOpen)
            if (auto* a = cell->m_anim.Get()) a->PlayAnimation(ANIM_DEFAULT);
    });
}

void PrizeBoxCell::OnPress() {
    PopUpPrizeBox* parent = m_parent.Get();
    // Checked again here, as OnPress is public and can be called without going through the button.
    if (m_isOpen || !parent || !parent->CanOpenMore()) return;
    // Set before OpenBox, whose RefreshCells then switches this chest's button off too.
    m_isOpen = true;
    m_prizeValue = parent->GetNextUnlockValue();
    if (engine::SceneObject* lid = m_closedVisual.Get()) lid->SetActive(false);
    if (engine::SceneObject* prize = m_openVisual.Get()) prize->SetActive(true);

    // Held as a reference because the animation can outlast the pop-up; a late finish then does
    // nothing.
    engine::Ref<PopUpPrizeBox> parentRef(parent);
    auto finished = [parentRef] {
        if (PopUpPrizeBox* p = parentRef.Get()) p->OpenAnimFinished();
    };
    BRCore::UI::UIAnimator* anim = m_anim.Get();
    bool playing = false;
    if (m_prizeValue < 0) {
        CosmeticManager* cosmetics = CosmeticManager::Instance();
        std::shared_ptr<CosmeticData> item = cosmetics ? cosmetics->GetNextUnlock(true) : nullptr;
        // Just notes the item. It is unlocked on collect, so the manager's next unlock is still
        // this one while the box is open.
        if (item) parent->SetUnlockID(item->clientID);
        playing = anim && anim->PlayAnimation(ANIM_TOP_PRIZE_OPEN, finished);
        if (item) {
            if (engine::Image* image = m_prizeImage.Get()) image->SetSprite(item->displayImage);
            if (engine::TextLabel* label = m_prizeAmount.Get()) label->SetText(Brelvo::GetLocalisedText(item->localKey));
            if (auto* popup = BRCore::UI::PopUpBase::ShowPopup<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::TEMPLATE_NAME))
                popup->Config(item, {}, true, false);
        }
        Brelvo::PlayOneShotSFX(PopUpPrizeBox::SOUND_TOP_REWARD, 1.0f, 2, 1.0f);
    } else {
        playing = anim && anim->PlayAnimation(ANIM_CHEST_OPEN, finished);
        if (engine::TextLabel* label = m_prizeAmount.Get()) label->SetText(std::to_string(m_prizeValue));
        parent->AddToPrizeMoney(m_prizeValue);
        Brelvo::PlayOneShotSFX(PopUpPrizeBox::SOUND_COINS, 1.0f, 2, 1.0f);
    }
    // Raises the count of opening chests that OpenAnimFinished lowers. With no animation the two
    // calls run back to back, and the count returns to where it was before the press.
    parent->OpenBox();
    // Without an opening animation the chest is open at once.
    if (!playing) parent->OpenAnimFinished();
}

}  // namespace BRGameplay
