#pragma once
// PopUpSettings: the settings pop-up. It toggles sound effects and haptics
// (showing each switch's state with its toggle's animation), opens a
// support e-mail and the privacy policy.
//
// The support e-mail is a "mailto:" link: recipient, subject (with the
// game's name) and body (with the player id) come from localised texts;
// subject and body are URL-encoded (UTF-8, spaces as "%20").

#include <string>
#include <string_view>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"

namespace BRCore::UI {
class UIAnimator;
}

namespace BRUserInterface {

// The consent record's privacy-policy link, as the settings document offers it.
class IPrivacyPolicySource {
public:
    virtual ~IPrivacyPolicySource() = default;
    virtual std::string GetPrivacyPolicyLink() const = 0;
};

class PopUpSettings : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* KEY_EMAIL_RECIPIENT = "SettingsScreen.EmailRecipient";
    static constexpr const char* KEY_EMAIL_SUBJECT = "SettingsScreen.EmailSubject";
    static constexpr const char* KEY_EMAIL_BODY = "SettingsScreen.EmailBody";
    static constexpr const char* KEY_GAME_NAME = "Generic.GameName";

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    void OnEmailPressed();
    void OnPrivacyPolicyPressed();
    void OnClosePressed();

    // The mail link that OnEmailPressed opens.
    std::string CreateEmail() const;
    // URL form encoding of the UTF-8 text, with "%20" for spaces.
    static std::string MyEscapeURL(std::string_view url);

    void SetToggles(BRCore::UI::UIAnimator* sound, engine::SceneObject* hapticGroup, BRCore::UI::UIAnimator* haptic);

    // Binds the toggles and buttons set in the template to their handlers.
    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

private:
    void ConfigureSound();
    void ConfigureHaptic();
    void ConfigureFeedback() {}
    void ConfigurePrivacyPolicy() {}

    engine::Ref<BRCore::UI::UIAnimator> m_soundToggle;
    engine::Ref<engine::SceneObject> m_hapticToggleGroup;
    engine::Ref<BRCore::UI::UIAnimator> m_hapticToggle;
    engine::Ref<engine::SceneObject> m_feedbackButton;
    engine::Ref<engine::SceneObject> m_privacyPolicyButton;
};

// The settings control: opens the settings pop-up. Bound to a Button on the
// same object when there is one.
class SettingsButton : public BRCore::BaseBehaviour {
public:
    void OnPress();
    void OnCreated() override;
};

}  // namespace BRUserInterface
