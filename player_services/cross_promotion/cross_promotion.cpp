/*
 * Binds the fields of the promotion shells and runs the countdowns and toggles that a promotion
 * display uses. A timer does nothing until StartTimer loads its full time; after that OnUpdate
 * counts it down frame by frame. BaseTimerCount looks up its components on the first frame, and
 * its subclasses attach their button handlers to what it found. Results leave through the static
 * events in XPromoDisplayDriverEvents, so the controllers need no reference to their listeners.
 */
#include "player_services/cross_promotion/cross_promotion.h"

#include <cmath>

#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace BRCrossPromotion {

void CrossPromotionInterface::Reflect(engine::Fields& f) {
    f("m_ambientTemplate", m_ambientTemplate);
    f("m_interstitialTemplate", m_interstitialTemplate);
    f("m_bannerTemplate", m_bannerTemplate);
}

void CrossPromotion::Reflect(engine::Fields& f) {
    f("m_image", m_image);
    f("m_visualContainer", m_visualContainer);
    f("m_loadingSpinner", m_loadingSpinner);
}

void CrossPromotionBanner::Reflect(engine::Fields& f) { f("m_crossPromotion", m_crossPromotion); }

void CrossPromotionInterstitialPopup::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_closeButtonTimerText", m_closeButtonTimerText);
    f("m_closeButtonIconObject", m_closeButtonIconObject);
    f("m_closeButtonTimerObject", m_closeButtonTimerObject);
}

}  // namespace BRCrossPromotion

namespace BRXPromo {

void DisplayDriverManager::DisplayCrossPromo(const std::string&, Callback failed, Callback skipped, Callback finished,
                                             Callback clicked) {
    // All four callbacks replace those of the previous call, but only the finished one is called
    // here. It runs before this function returns, so the caller must be ready for it by then. An
    // empty one is skipped.
    m_failed = std::move(failed);
    m_skipped = std::move(skipped);
    m_finished = std::move(finished);
    m_clicked = std::move(clicked);
    if (m_finished) m_finished();
}

void BaseTimerCount::StartTimer() {
    // Restarts from the full time, whereas EnableTimer only flips the flag and so resumes from
    // what remains.
    m_startTime = true;
    m_timeRemaining = m_fullTime;
}

void BaseTimerCount::OnFirstFrame() {
    // An unset object leaves its component reference empty, and OnUpdate then skips that part.
    if (engine::SceneObject* o = m_timerText.Get()) m_textComponent = engine::Ref<engine::TextLabel>(o->GetComponent<engine::TextLabel>());
    if (engine::SceneObject* o = m_timerSprite.Get()) m_imageComponent = engine::Ref<engine::Image>(o->GetComponent<engine::Image>());
    if (engine::SceneObject* o = m_button.Get()) m_buttonComponent = engine::Ref<engine::Button>(o->GetComponent<engine::Button>());
}

void BaseTimerCount::OnUpdate() {
    if (!m_startTime) return;
    if (m_timeRemaining > 0) {
        m_timeRemaining -= engine::Time::UnscaledDelta();
        if (m_timeRemaining > 0) {
            // Adding 1 before rounding down makes 9.4 s show as 10 and 0.3 s as 1. Whole minutes
            // are dropped: 75.2 s gives 76.2, then 16.2, and shows 16.
            const float shown = std::floor(std::fmod(m_timeRemaining + 1, 60.0f));
            if (engine::TextLabel* label = m_textComponent.Get())
                label->SetText(BRCore::TextFormat::Composite("{0:0}", {std::to_string(static_cast<int>(shown))}));
            if (engine::Image* image = m_imageComponent.Get())
                image->SetFillAmount(m_fullTime > 0 ? m_timeRemaining / m_fullTime : 0);
            // Returning here keeps the ending below for the frame in which the time runs out. With
            // 0.01 s left and a 0.016 s frame, the label and button switch in that same frame.
            return;
        }
    }
    m_timeRemaining = 0;
    m_startTime = false;
    engine::SceneObject* label = m_timerText.Get();
    engine::SceneObject* button = m_button.Get();
    if (label && button) {
        label->SetActive(false);
        button->SetActive(true);
    }
}

void BaseTimerCount::Reflect(engine::Fields& f) {
    f("m_timerSprite", m_timerSprite);
    f("m_timerText", m_timerText);
    f("m_button", m_button);
    f("m_fullTime", m_fullTime);
}

void CloseCounterController::OnFirstFrame() {
    // The base call has to come first because it fills m_buttonComponent; before it the reference
    // is empty and no handler would be added.
    BaseTimerCount::OnFirstFrame();
    if (engine::Button* b = m_buttonComponent.Get()) b->onClick.Add([this] { OnClickExit(); }, *this);
}

void SkipCounterController::OnFirstFrame() {
    // Needs the same order as the close counter: base lookup first, then the handler.
    BaseTimerCount::OnFirstFrame();
    if (engine::Button* b = m_buttonComponent.Get()) b->onClick.Add([this] { OnClickExit(); }, *this);
}

void DurationTimer::OnUpdate() {
    // A timer with no time left returns here, so starting one with a full time of 0 raises no
    // event.
    if (!m_startTime || m_timeRemaining <= 0) return;
    m_timeRemaining -= engine::Time::UnscaledDelta();
    if (m_timeRemaining <= 0) {
        m_timeRemaining = 0;
        // The state is reset before the event goes out, so a listener can call StartTimer from its
        // handler without the new run being cleared.
        m_startTime = false;
        XPromoDisplayDriverEvents::SendDurationTimerEndedEvent();
    }
}

void DurationTimer::Reflect(engine::Fields& f) { f("m_fullTime", m_fullTime); }

void InfoButtonController::OpenPolicy() {
    // The object follows the switch only from the first call on; a switch loaded as true is
    // therefore turned off by the first press.
    m_policyIsEnabled = !m_policyIsEnabled;
    if (engine::SceneObject* o = m_policyObject.Get()) o->SetActive(m_policyIsEnabled);
}

void InfoButtonController::Reflect(engine::Fields& f) {
    f("m_policyObject", m_policyObject);
    f("m_policyClickButton", m_policyClickButton);
    f("m_policyIsEnabled", m_policyIsEnabled);
}

void AdAudioController::ToggleAudio() {
    // Flipped first, so both icons and the event carry the new state, not the one before the
    // press.
    m_isAudioEnabled = !m_isAudioEnabled;
    if (engine::SceneObject* on = m_AudioOnGB.Get()) on->SetActive(m_isAudioEnabled);
    if (engine::SceneObject* off = m_AudioOffGB.Get()) off->SetActive(!m_isAudioEnabled);
    XPromoDisplayDriverEvents::SendAudioButtonClickedEvent(m_isAudioEnabled);
}

void AdAudioController::Reflect(engine::Fields& f) {
    f("m_AudioOnGB", m_AudioOnGB);
    f("m_AudioOffGB", m_AudioOffGB);
    f("m_isAudioEnabled", m_isAudioEnabled);
}

}  // namespace BRXPromo
