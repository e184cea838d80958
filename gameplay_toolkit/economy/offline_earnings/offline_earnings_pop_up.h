#pragma once
// OfflineEarningsPopUp: what the player earned while away — whole minutes
// away times the per-minute value (rounded half to even), computed in 64
// bits and saturating — paid into the bank when the player collects, 1x,
// 2x or 3x through the reward buttons. The away stamp is reset on collect.
//
// It pays once: the first collect, continue or reward press pays and
// closes; presses while the outro plays are ignored. IsShowing() is true
// from creation until the player has collected, so the upgrade manager
// never opens a second one.

#include <cstdint>
#include <memory>
#include <string>

#include "core_framework/ui/pop_up_base.h"
#include "gameplay_toolkit/economy/offline_earnings/video_earnings_buttons.h"

namespace engine {
class TextLabel;
}

namespace BRGameplay {

class OfflineEarningsPopUp : public BRCore::UI::PopUpBase {
public:
    using ButtonType = VideoEarningsButtons::ButtonTypePressed;
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/OfflineEarningsPopUp";
    static constexpr const char* CONTEXT = "offline_earnings";
    static constexpr const char* INTERACTION_SYSTEM = "reward_offline_earnings";

    // The amount for `seconds` away at `earningsPerMinute`.
    static int64_t Payout(int64_t seconds, float earningsPerMinute);

    void Configure(int64_t time, float earningsPerMinute,
                   std::shared_ptr<const VideoEarningsButtons::Settings> videoRewardButtonSettings = nullptr);
    void OnButtonSelection(ButtonType type);
    void OnVideoSuccess(ButtonType type, int mult);
    void OnContinueButtonPressed();

    int64_t Amount() const { return m_amount; }
    static bool IsShowing() { return s_isShowing; }

    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    void Collect();

    engine::Ref<engine::TextLabel> m_amountUI;
    std::string m_earnedAmountFormat = "#,##0";
    std::string m_symbol = "$";
    engine::Ref<VideoEarningsButtons> m_earningsButtons;
    engine::Ref<engine::Button> m_continueButton;
    int64_t m_amount = 0;
    bool m_collected = false;
    bool m_bonusPaid = false;
    static inline bool s_isShowing = false;
};

}  // namespace BRGameplay
