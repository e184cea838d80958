#pragma once
// GameScreen: the screen during play.
//
// Input hint: on creation the hint object ("touch and move") is switched on;
// it may be hidden once FTUE_DELAY_HOLD seconds (scaled) have passed, and
// is hidden by the first press after that (a press held across the moment
// hides it too). Presses come from the touch surface: the screen listens
// to TouchArea::Input from creation to destruction (HandleInput).
//
// Joystick: the screen carries the stick's picture (m_joystickVisuals) and
// hands it to the player's VirtualJoystick when it is created and on its
// first frame (for a stage that loaded in the same frame).
//
// Level banner, once per level: unless "_intro_level_completed" is saved
// for the level, the banner reads "Level <n>" (n from 1; the localised text
// LEVEL_TEXT_KEY with n as its argument), plays "Appear", waits LEVEL_DELAY
// seconds, plays "Disappear" and saves the flag. The banner's clip keeps it
// hidden until it appears, so a level whose banner was shown starts its
// later stages without it. Without a banner animator the flag is saved at
// once.

#include <string_view>

#include "core_framework/ui/screens/screen.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class TextLabel;
}
namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class GameScreen : public BRUserInterface::Screen {
public:
    static constexpr std::string_view ANIM_APPEAR = "Appear";
    static constexpr std::string_view ANIM_DISAPPEAR = "Disappear";
    static constexpr float FTUE_DELAY_HOLD = 2.0f;
    static constexpr float LEVEL_DELAY = 2.0f;
    static constexpr std::string_view LEVEL_TEXT_KEY = "GameScreen.Level";

    void Reflect(engine::Fields& f) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // A press (down) or release of the touch surface.
    void HandleInput(bool down);
    bool IsFTUEShowing() const { return m_isFTUEShowing; }
    bool CanHideFTUE() const { return m_canHideFTUE; }

private:
    void HideFTUE();
    void GiveJoystickVisuals();
    void ShowLevelBanner();
    engine::Routine AllowHidingLater();
    engine::Routine HideBannerLater();

    engine::Ref<engine::SceneObject> m_inputFTUE;
    engine::Ref<BRGameplay::AnimatorHelper> m_levelAnimator;
    engine::Ref<engine::TextLabel> m_levelText;
    engine::Ref<engine::SceneObject> m_joystickVisuals;
    engine::EventToken m_inputToken;
    bool m_canHideFTUE = false;
    bool m_isFTUEShowing = true;
    bool m_isInputDown = false;
};

}  // namespace OilField
