#include "core_framework/ui/screens/pop_up_settings.h"

#include "core_framework/ui/pop_up_info.h"
#include "core_framework/ui/ui_animator.h"
#include "ui_test_scene.h"

using BRUserInterface::PopUpSettings;
using Sounds = std::vector<std::string>;

namespace {

struct SettingsPopUp : test::UIScene {
    PopUpSettings* Show() {
        PopUpSettings* popup = BRCore::UI::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_NAME);
        engine.Step(3);  // started, toggle states entered and adopted
        return popup;
    }
    // A toggle that cannot be found gives a text no expectation uses, so the test fails with a
    // readable mismatch instead of a null access.
    std::string State(const char* toggle) {
        engine::SceneObject* o = engine.FindObject(toggle);
        if (!o) return "<missing>";
        return o->GetComponent<BRCore::UI::UIAnimator>()->GetCurrentAnim();
    }
};

TEST_F(SettingsPopUp, OpensShowingTheSwitchesAndPlaysTheConfirmSound) {
    // The two switches start with opposite values, so a pop-up that mixed them up would be caught.
    audio.sfx = false;
    haptics.enabled = true;
    ASSERT_NE(Show(), nullptr);
    EXPECT_EQ(State("SoundToggle"), "Off");
    EXPECT_EQ(State("HapticToggle"), "On");
    EXPECT_TRUE(engine.FindObject("HapticGroup")->ActiveSelf());
    EXPECT_EQ(audio.played, (Sounds{"ButtonPositive/2"}));
}

TEST_F(SettingsPopUp, WithoutHapticsTheirGroupIsHiddenAndUntouched) {
    // Must be set before Show, which opens the pop-up and lets its toggles settle.
    haptics.supported = false;
    PopUpSettings* popup = Show();
    ASSERT_NE(popup, nullptr);
    engine::Transform* groupTransform = popup->GetTransform().Find("Panel/HapticGroup");
    ASSERT_NE(groupTransform, nullptr);
    engine::SceneObject* group = &groupTransform->GetObject();
    EXPECT_FALSE(group->ActiveSelf());
    auto* toggle = group->GetTransform().Find("HapticToggle")->GetObject().GetComponent<BRCore::UI::UIAnimator>();
    EXPECT_EQ(toggle->GetCurrentAnim(), "") << "no state played on the hidden toggle";
}

// The rows share one pop-up and depend on their order: each press starts from the flag the row
// before left, so off has to come before on. The expected states are the slides, not the plain On
// and Off used when opening. Turning sound off still requests the negative sound.
TEST_F(SettingsPopUp, TogglesFlipTheSwitchesWithSlideAndSound) {
    PopUpSettings* popup = Show();
    ASSERT_NE(popup, nullptr);
    struct Case {
        const char* name;
        void (PopUpSettings::*press)();
        bool* flag;
        const char* toggle;
        bool nowOn;
        const char* state;
        const char* sound;
    } cases[] = {
        {"sound off", &PopUpSettings::OnSoundTogglePressed, &audio.sfx, "SoundToggle", false, "SlideOff", "ButtonNegative/2"},
        {"sound on", &PopUpSettings::OnSoundTogglePressed, &audio.sfx, "SoundToggle", true, "SlideOn", "ButtonPositive/2"},
        {"haptics off", &PopUpSettings::OnHapticTogglePressed, &haptics.enabled, "HapticToggle", false, "SlideOff", "ButtonNegative/2"},
        {"haptics on", &PopUpSettings::OnHapticTogglePressed, &haptics.enabled, "HapticToggle", true, "SlideOn", "ButtonPositive/2"},
    };
    for (const Case& c : cases) {
        audio.played.clear();
        (popup->*c.press)();
        EXPECT_EQ(*c.flag, c.nowOn) << c.name;
        EXPECT_EQ(audio.played, (Sounds{c.sound})) << c.name;
        // The flag and the sound change inside the press, but the animator enters its new state
        // only as frames run.
        engine.Step(2);
        EXPECT_EQ(State(c.toggle), c.state) << c.name;
    }
}

TEST_F(SettingsPopUp, CloseButtonPlaysTheCloseSoundOnce) {
    PopUpSettings* popup = Show();
    ASSERT_NE(popup, nullptr);
    audio.played.clear();
    popup->OnClosePressed();
    EXPECT_EQ(audio.played, (Sounds{"ButtonNegative/2"}));
}

// The game name fills {0} in the subject and the player id fills it in the body. Both are encoded
// after filling, so the ampersand in "oil & gas" becomes %26 and cannot start a new mail field.
// The line break becomes %0A, and the dash becomes its three UTF-8 bytes, %E2%80%93. The recipient
// goes in as it is.
TEST_F(SettingsPopUp, SupportMailIsAnEncodedMailtoLink) {
    text.texts = {{"SettingsScreen.EmailRecipient", "support@welldriver.example"},
                  {"SettingsScreen.EmailSubject", "{0} feedback: oil & gas + more \xE2\x80\x93 \xC3\x96lfeld"},
                  {"Generic.GameName", "Well Driver"},
                  {"SettingsScreen.EmailBody", "Player id {0}\nWhat happened?"}};
    PopUpSettings* popup = Show();
    ASSERT_NE(popup, nullptr);
    const std::string expected =
        "mailto:support@welldriver.example"
        "?subject=Well%20Driver%20feedback%3A%20oil%20%26%20gas%20%2B%20more%20%E2%80%93%20%C3%96lfeld"
        "&body=Player%20id%20player-7%0AWhat%20happened%3F";
    EXPECT_EQ(popup->CreateEmail(), expected);

    audio.played.clear();
    popup->OnEmailPressed();
    EXPECT_EQ(engine::OpenedUrls(), (std::vector<std::string>{expected}));
    EXPECT_EQ(audio.played, (Sounds{"ButtonPositive/2"}));

    // Offline: the information pop-up instead, and the negative sound.
    online = false;
    audio.played.clear();
    popup->OnEmailPressed();
    // Still the one link from the online press: being offline opens nothing new.
    EXPECT_EQ(engine::OpenedUrls().size(), 1u);
    EXPECT_NE(engine.FindFirst<BRCore::UI::PopUpInfo>(), nullptr);
    EXPECT_EQ(audio.played, (Sounds{"ButtonNegative/2"}));
}

// A plus sign has to become %2B, since some readers take a bare plus for a space. Letters and the
// marks - _ . * pass unchanged. Each byte of a UTF-8 letter is encoded separately, so the two-byte
// é gives %C3%A9.
TEST(EscapeUrl, EncodesUtf8BytesAndWritesSpacesAsPercent20) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"x&y=z?", "x%26y%3Dz%3F"},
        {"safe-_.*", "safe-_.*"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PopUpSettings::MyEscapeURL(c.in), c.out) << c.in;
}

}  // namespace

#include "engine/input/pointer_input.h"
#include "engine/ui/rect_transform.h"

namespace {

// The toggle test calls the handlers directly; this one proves that a real tap on the toggle
// reaches the handler.
TEST_F(SettingsPopUp, TappingTheSoundToggleFlipsSound) {
    PopUpSettings* popup = Show();
    ASSERT_NE(popup, nullptr);
    engine.Step(30);  // intro over, the panel's layout settled
    auto* toggle = popup->GetTransform().Find("Panel/SoundToggle");
    ASSERT_NE(toggle, nullptr);
    const engine::Vector2 centre = toggle->GetObject().GetComponent<engine::RectTransform>()->CanvasRect().Centre();
    auto& input = engine.GetSubsystem<engine::PointerInput>();
    input.Press(1, canvas->CanvasToScreenPoint(centre));
    input.Release(1);
    engine.Step();
    EXPECT_FALSE(audio.sfx);
}

}  // namespace
