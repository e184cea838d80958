/*
 * Turns time away into a bank payment made in up to two parts. Configure fixes the amount, shows
 * it and hands two callbacks to the reward buttons. A press on those buttons first reaches
 * OnButtonSelection, which pays the single amount through Collect, and then OnVideoSuccess, which
 * adds the rest of the multiple. The continue button pays the single amount alone. m_collected and
 * m_bonusPaid keep either part from being paid twice, while the static s_isShowing is shared by
 * all instances.
 */
#include "gameplay_toolkit/economy/offline_earnings/offline_earnings_pop_up.h"

#include <cmath>
#include <limits>

#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_manager.h"
#include "player_services/interaction/player_interaction_log.h"

namespace BRGameplay {

namespace {

int64_t SaturatingMultiply(int64_t a, int64_t b) {
    int64_t out;
    // The signs of the factors pick the limit; a zero factor cannot overflow, so it never gets
    // here.
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
}

int32_t ClampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

const char* ActionName(VideoEarningsButtons::ButtonTypePressed type) {
    using T = VideoEarningsButtons::ButtonTypePressed;
    return type == T::DOUBLE ? "DOUBLE" : type == T::TRIPLE ? "TRIPLE" : "COLLECT";
}

}  // namespace

int64_t OfflineEarningsPopUp::Payout(int64_t seconds, float earningsPerMinute) {
    // nearbyint under the default rounding mode sends halves to the even
    // neighbour (12.5 -> 12, 13.5 -> 14).
    const double rate = std::nearbyint(static_cast<double>(earningsPerMinute));
    int64_t perMinute;
    // NaN is tested first because it fails both comparisons and would reach the cast, which is
    // undefined for it. The upper bound is 2^63, one above the largest int64_t, hence >= there and
    // < for the lower one.
    if (std::isnan(rate)) perMinute = 0;
    else if (rate >= 9223372036854775808.0) perMinute = std::numeric_limits<int64_t>::max();
    else if (rate < -9223372036854775808.0) perMinute = std::numeric_limits<int64_t>::min();
    else perMinute = static_cast<int64_t>(rate);
    // Part minutes are dropped: 3,599 seconds at 12.5 pay 59 * 12 = 708.
    return SaturatingMultiply(seconds / 60, perMinute);
}

void OfflineEarningsPopUp::OnCreated() {
    PopUpBase::OnCreated();
    s_isShowing = true;
    if (engine::Button* b = m_continueButton.Get()) b->onClick.Add([this] { OnContinueButtonPressed(); }, *this);
}

// After a collect the flag is already cleared and may by now belong to a newer pop-up, so it is
// left alone.
void OfflineEarningsPopUp::OnDestroyed() {
    // A pop-up destroyed before the player collected (a scene unload) must
    // not keep every later check from opening one.
    if (!m_collected) s_isShowing = false;
    PopUpBase::OnDestroyed();
}

void OfflineEarningsPopUp::Configure(int64_t time, float earningsPerMinute,
                                     std::shared_ptr<const VideoEarningsButtons::Settings> settings) {
    m_amount = Payout(time, earningsPerMinute);
    if (engine::TextLabel* label = m_amountUI.Get()) {
        std::string number;
        if (!BRCore::TextFormat::FormatNumber(static_cast<double>(m_amount), m_earnedAmountFormat, number))
            number = std::to_string(m_amount);
        label->SetText(m_symbol + number);
    }
    s_isShowing = true;
    VideoEarningsButtons* buttons = m_earningsButtons.Get();
    if (settings && buttons) {
        buttons->Config(
            m_amount, std::move(settings), [this](ButtonType type) { OnButtonSelection(type); },
            [this](ButtonType type, int mult) { OnVideoSuccess(type, mult); });
    }
}

void OfflineEarningsPopUp::Collect() {
    // Set before the calls below, so a press that arrives during them is turned away.
    m_collected = true;
    UpgradeManager::ResetOfflineTime();
    if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(m_amount, std::string(CONTEXT), "collect");
    Close();
    s_isShowing = false;
}

void OfflineEarningsPopUp::OnButtonSelection(ButtonType) {
    if (m_collected || IsClosing()) return;
    Collect();
}

void OfflineEarningsPopUp::OnVideoSuccess(ButtonType type, int mult) {
    // Collect has already paid one share, so only mult - 1 shares are added: 500 tripled adds
    // 1,000 here and logs 1,500. A plain collect has mult 1 and adds 0.
    if (m_bonusPaid || !m_collected) return;
    m_bonusPaid = true;
    if (SimpleBank* bank = SimpleBank::Instance())
        bank->AddMoney(SaturatingMultiply(m_amount, mult - 1), std::string(CONTEXT), "collect");
    BRServices::LogPlayerInteraction(INTERACTION_SYSTEM, ActionName(type), ClampToInt32(SaturatingMultiply(m_amount, mult)));
}

void OfflineEarningsPopUp::OnContinueButtonPressed() {
    if (m_collected || IsClosing()) return;
    // Closes the bonus path: a reward button pressed during the outro would otherwise pass the
    // m_collected test in OnVideoSuccess and pay extra.
    m_bonusPaid = true;
    Collect();
    BRServices::LogPlayerInteraction(INTERACTION_SYSTEM, "COLLECT", ClampToInt32(m_amount));
}

void OfflineEarningsPopUp::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_amountUI", m_amountUI);
    f("m_earnedAmountFormat", m_earnedAmountFormat);
    f("m_symbol", m_symbol);
    f("m_earningsButtons", m_earningsButtons);
    f("m_continueButton", m_continueButton);
}

}  // namespace BRGameplay
