/*
 * Both subscriptions made in OnCreated are undone in OnDestroyed through their stored tokens, and
 * every animation change, the first one included, goes through Play.
 */
#include "game/capture/cpi_ftue.h"

#include "game/capture/cpi_completed_event.h"

namespace OilField {

void CPIFTUE::OnCreated() {
    m_uiAnimator = engine::Ref<BRCore::UI::UIAnimator>(GetComponent<BRCore::UI::UIAnimator>());
    Play(ANIM_CPI_FTUE_IN);
    m_completeToken = CPICompletedEvent::CPILevelComplete.Add([this] { GetObject().SetActive(false); }, *this);
    m_inputToken = BRGameplay::TouchArea::Input.Add([this](BRGameplay::TouchArea::PressType press) { OnInput(press); },
                                                    *this);
}

void CPIFTUE::OnDestroyed() {
    CPICompletedEvent::CPILevelComplete.Remove(m_completeToken);
    BRGameplay::TouchArea::Input.Remove(m_inputToken);
}

void CPIFTUE::OnInput(BRGameplay::TouchArea::PressType press) {
    // Only DOWN hides the hint; any other press type brings it back.
    Play(press == BRGameplay::TouchArea::PressType::DOWN ? ANIM_CPI_FTUE_OUT : ANIM_CPI_FTUE_IN);
}

void CPIFTUE::Play(const char* state) {
    // The reference is resolved on each call, so without a live animator the request does nothing.
    if (BRCore::UI::UIAnimator* animator = m_uiAnimator.Get()) animator->PlayAnimation(state);
}

}  // namespace OilField
