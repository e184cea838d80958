/*
 * Runs one offer of a plain or multiplied reward and reports the outcome through callbacks. Config
 * clears the previous press and starts two timed routines, one that picks and shows the double or
 * triple button and one that shows the collect button. Presses meet in OnButtonPressed, which
 * calls the click callback and then, through RewardClosed, the success callback with the
 * multiplier. RewardClosed also updates a saved ignore count, which OfferReward reads at the next
 * offer to choose between double and triple.
 */
#include "gameplay_toolkit/economy/offline_earnings/video_earnings_buttons.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game_settings/gameplay/video_reward_button_settings.h"

namespace {
constexpr std::string_view IGNORE_COUNT_KEY = BRCore::BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT;
}

// ------------------------------------------------------------ ButtonConfig

void VideoEarningsButtons::ButtonConfig::SetActive(bool active) {
    if (engine::SceneObject* visual = m_visual.Get()) visual->SetActive(active);
}

void VideoEarningsButtons::ButtonConfig::SetButtonText(const std::string& text) {
    if (engine::TextLabel* label = m_text.Get()) label->SetText(text);
}

void VideoEarningsButtons::ButtonConfig::SetButtonInteractable(bool interactable) {
    if (engine::Button* button = m_button.Get()) button->SetInteractable(interactable);
}

void VideoEarningsButtons::ButtonConfig::PlayAnimation(const std::string& state) {
    if (BRCore::UI::UIAnimator* anim = m_anim.Get()) anim->PlayAnimation(state);
}

void VideoEarningsButtons::ButtonConfig::Reflect(engine::Fields& f) {
    f("m_anim", m_anim);
    f("m_text", m_text);
    f("m_button", m_button);
    f("m_visual", m_visual);
}

// ---------------------------------------------------------------- buttons

void VideoEarningsButtons::OnCreated() {
    // Collect skips the connection test that the other two pass through, so it also works offline.
    if (engine::Button* b = m_collectButton.m_button.Get())
        b->onClick.Add([this] { OnButtonPressed(ButtonTypePressed::COLLECT); }, *this);
    if (engine::Button* b = m_doubleButton.m_button.Get())
        b->onClick.Add([this] { PressedVideoButton(ButtonTypePressed::DOUBLE); }, *this);
    if (engine::Button* b = m_tripleButton.m_button.Get())
        b->onClick.Add([this] { PressedVideoButton(ButtonTypePressed::TRIPLE); }, *this);
}

void VideoEarningsButtons::OnDestroyed() {
    if (m_collectDelay.IsRunning()) StopRoutine(m_collectDelay);
    BaseBehaviour::OnDestroyed();
}

void VideoEarningsButtons::Config(int64_t amount, std::shared_ptr<const Settings> settings,
                                  ButtonClicked onButtonClicked, VideoSuccess onVideoSuccess, bool forceTriple,
                                  Callback onAdFailed, float claimDelayOverrideSeconds) {
    m_amount = amount;
    m_settings = std::move(settings);
    m_onButtonClicked = std::move(onButtonClicked);
    m_videoSuccess = std::move(onVideoSuccess);
    m_onAdFailed = std::move(onAdFailed);
    // Cleared before the routines start, because OfferReward gives up when it finds a press
    // recorded.
    m_rewardPressed = ButtonTypePressed::NONE;
    m_videoRewardTryingToShow = ButtonTypePressed::NONE;

    const int64_t rewardDelayMs = m_settings ? m_settings->doubleTripleButtonDelayTime : 0;
    const int64_t collectDelayMs = m_settings ? m_settings->collectButtonDelayTime : 0;
    // Whole seconds of the millisecond delays.
    StartRoutine(OfferReward(this, static_cast<float>(rewardDelayMs / 1000), forceTriple));
    // An override of 0 or less, such as the default -1, falls back to the settings; 2,500 ms there
    // become 2 seconds and 999 ms become 0.
    const float collectDelay =
        claimDelayOverrideSeconds > 0 ? claimDelayOverrideSeconds : static_cast<float>(collectDelayMs / 1000);
    m_collectDelay = StartRoutine(ShowCollect(this, collectDelay));
    m_collectButton.SetButtonText(Brelvo::GetLocalisedText(TEXT_COLLECT, {std::to_string(m_amount)}));
}

// Replaces the amount and click callback only; the settings, the other callbacks and a running
// offer stay as they are.
void VideoEarningsButtons::Config(int64_t amount, ButtonClicked onButtonClicked) {
    m_amount = amount;
    m_onButtonClicked = std::move(onButtonClicked);
}

engine::Routine VideoEarningsButtons::OfferReward(VideoEarningsButtons* self, float delaySeconds, bool forceTriple) {
    self->m_doubleButton.SetActive(false);
    self->m_tripleButton.SetActive(false);
    co_await engine::RealSeconds{delaySeconds};
    if (self->m_rewardPressed != ButtonTypePressed::NONE) co_return;  // already collected
    const bool triple =
        forceTriple || (self->m_settings && self->IgnoreCount() >= self->m_settings->ignoreDoubleTargetShowTriple);
    // Counted here, after the early exit, so an offer that was never shown is left out.
    Brelvo::IncreaseRewardAdOfferedCount();
    ButtonConfig& shown = triple ? self->m_tripleButton : self->m_doubleButton;
    ButtonConfig& hidden = triple ? self->m_doubleButton : self->m_tripleButton;
    shown.SetActive(true);
    hidden.SetActive(false);
    shown.SetButtonText(Brelvo::GetLocalisedText(triple ? TEXT_TRIPLE : TEXT_DOUBLE, {std::to_string(self->m_amount)}));
    shown.SetButtonInteractable(true);
    self->m_videoRewardTryingToShow = triple ? ButtonTypePressed::TRIPLE : ButtonTypePressed::DOUBLE;
}

engine::Routine VideoEarningsButtons::ShowCollect(VideoEarningsButtons* self, float delaySeconds) {
    co_await engine::RealSeconds{delaySeconds};
    self->m_collectButton.SetActive(true);
}

bool VideoEarningsButtons::HasInternetConnection() { return !Brelvo::IsInAirplaneMode(); }

void VideoEarningsButtons::PressedVideoButton(ButtonTypePressed type) {
    // Returns before a press is recorded, so the buttons stay usable and the player can try again
    // once online.
    if (!HasInternetConnection()) {
        Brelvo::ShowPopUpInfo({});
        return;
    }
    OnButtonPressed(type);
}

void VideoEarningsButtons::OnButtonPressed(ButtonTypePressed type) {
    // One reward per offer: a second press (another button, or the same one
    // again while the pop-up closes) would pay again.
    if (m_rewardPressed != ButtonTypePressed::NONE) return;
    m_rewardPressed = type;
    for (ButtonConfig* b : {&m_collectButton, &m_doubleButton, &m_tripleButton}) b->SetButtonInteractable(false);
    // The click callback has to run before RewardClosed: the offline earnings pop-up accepts the
    // bonus only after this call has collected the base amount.
    if (m_onButtonClicked) m_onButtonClicked(type);
    Brelvo::PlayOneShotSFX("ButtonPositive", 1, 2, 1);
    RewardClosed(type);
    // Runs after RewardClosed, which may just have added one for the triple, so the count ends at
    // 0.
    if (type == ButtonTypePressed::TRIPLE) ResetIgnoreCount();
}

void VideoEarningsButtons::RewardClosed(ButtonTypePressed type) {
    // With a target of 3 and a saved count of 2, a collect stores 3 and the next offer is the
    // triple; a double press adds nothing.
    if (type != ButtonTypePressed::DOUBLE && m_settings) SetIgnoreCount(IgnoreCount() + 1);
    if (m_videoRewardTryingToShow == ButtonTypePressed::TRIPLE && m_settings && m_settings->resetDoubleIgnoreCount)
        SetIgnoreCount(0);
    // The enum values serve as multipliers (COLLECT 1, DOUBLE 2, TRIPLE 3), so renumbering them
    // would change what is paid.
    if (m_videoSuccess) m_videoSuccess(type, static_cast<int>(type));
}

int VideoEarningsButtons::IgnoreCount() const {
    // The count is kept separately for each earnings type; without settings it reads as 0 and
    // SetIgnoreCount writes nothing.
    return m_settings ? Brelvo::GetInt(IGNORE_COUNT_KEY, 0, m_settings->earningsType) : 0;
}

void VideoEarningsButtons::SetIgnoreCount(int count) const {
    if (m_settings) Brelvo::SetInt(IGNORE_COUNT_KEY, count, m_settings->earningsType);
}

void VideoEarningsButtons::ResetIgnoreCount() { SetIgnoreCount(0); }

void VideoEarningsButtons::Reflect(engine::Fields& f) {
    f("m_doubleButton", m_doubleButton);
    f("m_tripleButton", m_tripleButton);
    f("m_collectButton", m_collectButton);
}
