/*
 * Runs the settings pop-up: its switches, the support e-mail link and the privacy policy.
 * OnCreated binds the controls to their handlers, OnFirstFrame then shows the current sound and
 * haptic state, and each press changes the service and plays the sliding animation. The on and off
 * states are not stored here but read from the audio and haptics services each time. CreateEmail
 * fills localised texts with FormatArgument0 and then encodes them with MyEscapeURL.
 */
#include "core_framework/ui/screens/pop_up_settings.h"

#include "core_framework/facades/umbrella.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"

namespace BRUserInterface {

using BRCore::Umbrella;

namespace {

// "{0}" (also with a pattern, "{0:...}") replaced by the argument.
std::string FormatArgument0(const std::string& text, const std::string& argument) {
    // "Help with {0}!" and "Chess" give "Help with Chess!". The argument goes straight to the
    // output and is not scanned again, so a "{0}" inside it stays as text.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // The length test comes before text[i + 2] is read, so a "{0" at the very end is copied as
        // it stands. "{01}" is no match either, because a brace or colon must follow the 0.
        if (text.compare(i, 2, "{0") == 0 && i + 2 < text.size() && (text[i + 2] == '}' || text[i + 2] == ':')) {
            const size_t close = text.find('}', i);
            // Without a closing brace the text falls through and is copied character by character.
            if (close != std::string::npos) {
                out += argument;
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::string Localised(const char* key) {
    Umbrella::LocalisationAccess* text = Umbrella::Localisation();
    // Without the localisation service the key itself is shown.
    return text ? text->GetLocalisedString(key) : std::string(key);
}

bool SfxEnabled() {
    Umbrella::AudioAccess* audio = Umbrella::Audio();
    // A missing service reads as off, here and in HapticsEnabled.
    return audio && audio->SFXEnabled();
}

bool HapticsEnabled() {
    Umbrella::HapticsAccess* haptics = Umbrella::Haptics();
    return haptics && haptics->GetEnabled();
}

}  // namespace

void PopUpSettings::SetToggles(BRCore::UI::UIAnimator* sound, engine::SceneObject* hapticGroup,
                               BRCore::UI::UIAnimator* haptic) {
    // Only the references are stored. OnCreated binds the clicks and OnFirstFrame shows the first
    // state, each using the toggles set at that moment.
    m_soundToggle = engine::Ref<BRCore::UI::UIAnimator>(sound);
    m_hapticToggleGroup = engine::Ref<engine::SceneObject>(hapticGroup);
    m_hapticToggle = engine::Ref<BRCore::UI::UIAnimator>(haptic);
}

void PopUpSettings::OnFirstFrame() {
    ConfigureSound();
    ConfigureHaptic();
    ConfigureFeedback();
    ConfigurePrivacyPolicy();
    PlaySharedSound(SOUND_BUTTON_POSITIVE);
}

void PopUpSettings::ConfigureSound() {
    // The resting animation is used here, as nothing has changed yet; a press plays the sliding
    // one.
    if (BRCore::UI::UIAnimator* toggle = m_soundToggle.Get()) toggle->PlayAnimation(SfxEnabled() ? ANIM_ON : ANIM_OFF);
}

void PopUpSettings::ConfigureHaptic() {
    Umbrella::HapticsAccess* haptics = Umbrella::Haptics();
    const bool supported = haptics && haptics->GetSupported();
    // The group is switched first, so the check below sees the result: a toggle inside a group
    // that was just hidden is not asked to animate.
    if (engine::SceneObject* group = m_hapticToggleGroup.Get()) group->SetActive(supported);
    BRCore::UI::UIAnimator* toggle = m_hapticToggle.Get();
    if (toggle && toggle->GetObject().ActiveInHierarchy()) toggle->PlayAnimation(HapticsEnabled() ? ANIM_ON : ANIM_OFF);
}

void PopUpSettings::OnSoundTogglePressed() {
    Umbrella::AudioAccess* audio = Umbrella::Audio();
    if (audio) audio->SetSFXEnabled(!audio->SFXEnabled());
    // The state is read back after the change, so the switch shows what the service holds and not
    // what was asked for. With no audio service it slides to off.
    const bool on = SfxEnabled();
    if (BRCore::UI::UIAnimator* toggle = m_soundToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlaySharedSound(on ? SOUND_BUTTON_POSITIVE : SOUND_BUTTON_NEGATIVE);
}

void PopUpSettings::OnHapticTogglePressed() {
    Umbrella::HapticsAccess* haptics = Umbrella::Haptics();
    if (haptics) haptics->SetEnabled(!haptics->GetEnabled());
    const bool on = HapticsEnabled();
    if (BRCore::UI::UIAnimator* toggle = m_hapticToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlaySharedSound(on ? SOUND_BUTTON_POSITIVE : SOUND_BUTTON_NEGATIVE);
}

void PopUpSettings::OnEmailPressed() {
    Umbrella::CoreAccess* core = Umbrella::Core();
    // No core access counts as online, so the mail link is still opened.
    const bool online = !(core && core->IsAirplaneMode());
    if (online) {
        engine::OpenUrl(CreateEmail());
        PlaySharedSound(SOUND_BUTTON_POSITIVE);
    } else {
        if (core) core->ShowPopUpInfo({});
        PlaySharedSound(SOUND_BUTTON_NEGATIVE);
    }
}

std::string PopUpSettings::CreateEmail() const {
    const std::string recipient = Localised(KEY_EMAIL_RECIPIENT);
    Umbrella::ServerAccess* server = Umbrella::Server();
    // Without a server the id is empty and the body's "{0}" simply disappears.
    const std::string playerId = server ? server->GetPlayerID() : std::string{};
    // The arguments go in before the encoding, so a space or "&" in the game's name is encoded too
    // and cannot split the link's query.
    const std::string subject = FormatArgument0(Localised(KEY_EMAIL_SUBJECT), Localised(KEY_GAME_NAME));
    const std::string body = FormatArgument0(Localised(KEY_EMAIL_BODY), playerId);
    return "mailto:" + recipient + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

std::string PopUpSettings::MyEscapeURL(std::string_view url) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    // A byte becomes at most three characters, so this loop never has to reallocate.
    encoded.reserve(url.size() * 3);
    // The bytes are taken as unsigned, since a negative char would give a wrong index into HEX.
    // "é" is the UTF-8 bytes C3 A9 and becomes "%C3%A9".
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '*';
        if (plain) {
            encoded.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            // The high half of the byte comes first: "&" is 0x26 and gives "%26".
            encoded.push_back(HEX[c >> 4]);
            encoded.push_back(HEX[c & 0x0F]);
        }
    }
    // Mail programs read "+" literally in a mailto link; only a literal
    // space (never an encoded "+", which is "%2B") becomes "+" above.
    std::string out;
    out.reserve(encoded.size());
    for (char c : encoded) {
        // "a b+c" is "a+b%2Bc" after the first pass and "a%20b%2Bc" after this one.
        if (c == '+') out += "%20";
        else out.push_back(c);
    }
    return out;
}

void PopUpSettings::OnPrivacyPolicyPressed() {
    Umbrella::GameSettingsAccess* access = Umbrella::GameSettings();
    std::shared_ptr<const BRCore::GameSettingsBase> settings = access ? access->GetGameSettings() : nullptr;
    // The cast gives null for missing settings as well as for settings that offer no link, and the
    // press then does nothing. The shared pointer above keeps the source alive while it is read.
    auto* source = dynamic_cast<const IPrivacyPolicySource*>(settings.get());
    if (!source) return;
    const std::string link = source->GetPrivacyPolicyLink();
    if (!link.empty()) engine::OpenUrl(link);
}

// Close plays the closing sound itself; playing it again here doubled it.
void PopUpSettings::OnClosePressed() { Close(); }

namespace {
// The button must sit on the control's own object. A control that is unset or has no Button is
// passed over, so a template may leave it out.
template <class F>
void BindClick(engine::SceneObject* control, const engine::Object& owner, F&& f) {
    if (!control) return;
    if (auto* button = control->GetComponent<engine::Button>()) button->onClick.Add(std::forward<F>(f), owner);
}
}  // namespace

void PopUpSettings::OnCreated() {
    // The base binds the close button, so leaving out this call would leave that button dead.
    PopUpBase::OnCreated();
    // The toggles are held as animators, so the click goes to a Button on the animator's object.
    BindClick(m_soundToggle ? &m_soundToggle->GetObject() : nullptr, *this, [this] { OnSoundTogglePressed(); });
    BindClick(m_hapticToggle ? &m_hapticToggle->GetObject() : nullptr, *this, [this] { OnHapticTogglePressed(); });
    BindClick(m_feedbackButton.Get(), *this, [this] { OnEmailPressed(); });
    BindClick(m_privacyPolicyButton.Get(), *this, [this] { OnPrivacyPolicyPressed(); });
}

void PopUpSettings::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_soundToggle", m_soundToggle);
    f("m_hapticToggleGroup", m_hapticToggleGroup);
    f("m_hapticToggle", m_hapticToggle);
    f("m_feedbackButton", m_feedbackButton);
    f("m_privacyPolicyButton", m_privacyPolicyButton);
}

// The template must carry a PopUpSettings component, otherwise InitialisePopup discards the
// instance and nothing is shown.
void SettingsButton::OnPress() { BRCore::UI::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_NAME); }

void SettingsButton::OnCreated() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnPress(); }, *this);
}

}  // namespace BRUserInterface
