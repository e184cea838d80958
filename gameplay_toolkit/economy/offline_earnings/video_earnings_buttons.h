#pragma once
// VideoEarningsButtons: a collect button and a double or triple reward
// button for any pop-up that hands out an amount. There are no reward
// videos here: a double or triple press while online pays the multiplied
// reward at once; offline it shows the information pop-up and nothing else.
//
// Config hides the double and triple buttons, then after the settings'
// delay offers the triple (when forced, or once the saved ignore count of
// the settings' earnings type has reached its target) or else the double;
// the collect button shows after its own delay. Presses other than the
// double add one to the ignore count; a triple press (or any press while
// the triple is on offer with resetDoubleIgnoreCount) sets it back to 0.
//
// One reward per configuration: the first press switches every button off,
// so presses while the pop-up plays its outro pay nothing more.

#include <cstdint>
#include <functional>
#include <memory>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine
namespace BRCore::UI {
class UIAnimator;
}
namespace BRGameSettings::GameSettings {
class VideoRewardButtonSettings;
}

class VideoEarningsButtons : public BRCore::BaseBehaviour {
public:
    enum class ButtonTypePressed : int { NONE = 0, COLLECT = 1, DOUBLE = 2, TRIPLE = 3 };
    using Settings = BRGameSettings::GameSettings::VideoRewardButtonSettings;
    using ButtonClicked = std::function<void(ButtonTypePressed)>;
    using VideoSuccess = std::function<void(ButtonTypePressed, int)>;
    using Callback = std::function<void()>;

    struct ButtonConfig {
        engine::Ref<BRCore::UI::UIAnimator> m_anim;
        engine::Ref<engine::TextLabel> m_text;
        engine::Ref<engine::Button> m_button;
        engine::Ref<engine::SceneObject> m_visual;

        void SetActive(bool active);
        void SetButtonText(const std::string& text);
        void SetButtonInteractable(bool interactable);
        void PlayAnimation(const std::string& state);
        void Reflect(engine::Fields& fields);
    };

    static constexpr const char* TEXT_DOUBLE = "Generic.DoubleButton";
    static constexpr const char* TEXT_TRIPLE = "Generic.TripleButton";
    static constexpr const char* TEXT_COLLECT = "Generic.CollectButton";

    void Config(int64_t amount, std::shared_ptr<const Settings> settings, ButtonClicked onButtonClicked,
                VideoSuccess onVideoSuccess, bool forceTriple = false, Callback onAdFailed = {},
                float claimDelayOverrideSeconds = -1);
    void Config(int64_t amount, ButtonClicked onButtonClicked);
    void UpdateAmount(int64_t amount) { m_amount = amount; }

    void OnButtonPressed(ButtonTypePressed type);
    void OnVideoSuccess(ButtonTypePressed type) { RewardClosed(type); }
    void OnRewardAdPressed(ButtonTypePressed type) { RewardClosed(type); }
    void AdFailed() {
        if (m_onAdFailed) m_onAdFailed();
    }
    void ResetIgnoreCount();
    static bool HasInternetConnection();

    ButtonConfig& DoubleButton() { return m_doubleButton; }
    ButtonConfig& TripleButton() { return m_tripleButton; }
    ButtonConfig& CollectButton() { return m_collectButton; }
    ButtonTypePressed Offered() const { return m_videoRewardTryingToShow; }
    ButtonTypePressed Pressed() const { return m_rewardPressed; }

    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    static engine::Routine OfferReward(VideoEarningsButtons* self, float delaySeconds, bool forceTriple);
    static engine::Routine ShowCollect(VideoEarningsButtons* self, float delaySeconds);
    void PressedVideoButton(ButtonTypePressed type);
    void RewardClosed(ButtonTypePressed type);
    int IgnoreCount() const;
    void SetIgnoreCount(int count) const;

    ButtonConfig m_doubleButton;
    ButtonConfig m_tripleButton;
    ButtonConfig m_collectButton;
    int64_t m_amount = 0;
    ButtonTypePressed m_rewardPressed = ButtonTypePressed::NONE;
    ButtonTypePressed m_videoRewardTryingToShow = ButtonTypePressed::NONE;
    ButtonClicked m_onButtonClicked;
    VideoSuccess m_videoSuccess;
    Callback m_onAdFailed;
    engine::RoutineHandle m_collectDelay;
    std::shared_ptr<const Settings> m_settings;
};
