/*
 * Drives the screens around and during play. The start screen fades out and raises the intro
 * event; the level-complete screen waits for the rewards, fades in and restarts, while the
 * stage-complete screen restarts from its button. The game screen manages the input hint, the
 * joystick picture and the level banner. Timed steps are routines, and callbacks that need their
 * screen hold a Ref to it, because the screen may be gone when they run.
 */
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_screen_manager.h"
#include "game/flow/level_rewards.h"
#include "game/flow/screens/game_screen.h"
#include "game/flow/screens/level_complete_screen.h"
#include "game/flow/screens/stage_complete_screen.h"
#include "game/flow/screens/start_screen.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/input/touch_area.h"
#include "gameplay_toolkit/input/virtual_joystick.h"
#include "gameplay_toolkit/widgets/fade_widget.h"

namespace OilField {

using BRGameplay::BREase;
using BRGameplay::FadeWidget;

// Start ------------------------------------------------------------------

void StartScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_fadeWidget", m_fadeWidget);
}

void StartScreen::OnFirstFrame() { StartRoutine(IntroFade()); }

engine::Routine StartScreen::IntroFade() {
    co_await engine::NextFrame{};
    if (!m_fadeWidget) {
        GameplayEvents::SendIntroEvent();  // nothing to fade: the intro starts at once
        co_return;
    }
    m_fadeWidget->GetObject().SetActive(true);
    co_await engine::NextFrame{};  // the widget's own first frame comes first
    // The Ref is read again after the wait, since the widget may have been destroyed during that
    // frame.
    if (FadeWidget* widget = m_fadeWidget.Get())
        widget->Fade(FadeWidget::FadeAction::FADE_OUT, [] { GameplayEvents::SendIntroEvent(); }, BREase::IN_OUT_SINE);
}

// Level complete ---------------------------------------------------------

void LevelCompleteScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_fadeWidget", m_fadeWidget);
}

void LevelCompleteScreen::OnFirstFrame() { StartRoutine(FadeInThenRestart()); }

namespace {
// Needs no screen, so it can serve as the fade's end callback even if the screen that started the
// fade no longer exists.
void RestartGame() {
    if (GameManager::Exist()) GameManager::Instance()->Restart();
}
}  // namespace

// Three waits in a row: one frame, then the rewards for as long as they take, then one more frame
// for the fade widget. The restart is the last step.
engine::Routine LevelCompleteScreen::FadeInThenRestart() {
    co_await engine::NextFrame{};
    engine::Ref<LevelCompleteScreen> self(this);
    const int level = GameManager::Exist() ? GameManager::Instance()->LastCompletedLevel() : 0;
    // The rewards may finish inside this call when nothing shows; the flag is then already set and
    // the loop below does not wait at all. Otherwise the flag is looked at once a frame.
    LevelRewards::Run(level, [self] {
        if (LevelCompleteScreen* screen = self.Get()) screen->m_rewardsDone = true;
    });
    while (!m_rewardsDone) co_await engine::NextFrame{};
    // Without a widget there is no fade whose end could trigger the restart, so it is called
    // directly.
    if (!m_fadeWidget) {
        RestartGame();
        co_return;
    }
    // Same order as on the start screen: switch the widget on, let its own first frame pass, then
    // start the fade.
    m_fadeWidget->GetObject().SetActive(true);
    co_await engine::NextFrame{};
    if (FadeWidget* widget = m_fadeWidget.Get())
        widget->Fade(FadeWidget::FadeAction::FADE_IN, RestartGame, BREase::IN_OUT_SINE, FADE_IN_MS);
}

// Stage complete / game over ---------------------------------------------

void StageCompleteScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_continueButton", m_continueButton);
}
void StageCompleteScreen::OnCreated() {
    Screen::OnCreated();
    if (engine::Button* button = m_continueButton.Get()) button->onClick.Add([this] { ResetGame(); }, *this);
}
void StageCompleteScreen::ResetGame() { RestartGame(); }

void GameOverScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_continueButton", m_continueButton);
}
void GameOverScreen::OnCreated() {
    Screen::OnCreated();
    if (engine::Button* button = m_continueButton.Get()) button->onClick.Add([this] { ResetGame(); }, *this);
}
// Swaps the screen and nothing more; unlike the stage-complete button it does not go through the
// manager's Restart, so no stage is reloaded from here.
void GameOverScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false); }

// Game -------------------------------------------------------------------

void GameScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_inputFTUE", m_inputFTUE);
    f("m_levelAnimator", m_levelAnimator);
    f("m_levelText", m_levelText);
    f("m_joystickVisuals", m_joystickVisuals);
}

void GameScreen::OnCreated() {
    Screen::OnCreated();
    if (engine::SceneObject* hint = m_inputFTUE.Get()) hint->SetActive(true);
    m_isFTUEShowing = true;
    // Listening starts before the hint may be hidden, so that a press made early is already known
    // when the delay runs out.
    m_inputToken = BRGameplay::TouchArea::Input.Add(
        [this](BRGameplay::TouchArea::PressType press) { HandleInput(press == BRGameplay::TouchArea::PressType::DOWN); },
        *this);
    GiveJoystickVisuals();
}

void GameScreen::OnDestroyed() {
    BRGameplay::TouchArea::Input.Remove(m_inputToken);
    Screen::OnDestroyed();
}

// Runs at creation and again on the first frame. The comparison keeps the second pass from
// registering the same picture twice, while a joystick that appeared in between still gets it.
void GameScreen::GiveJoystickVisuals() {
    engine::SceneObject* visuals = m_joystickVisuals.Get();
    if (!visuals) return;
    for (BRGameplay::VirtualJoystick* joystick : GetEngine().FindAll<BRGameplay::VirtualJoystick>())
        if (joystick->UIVisuals() != visuals) joystick->RegisterUIVisuals(visuals);
}

// Sets the permission and hides nothing itself. A finger put down at 1.5 s and still held at 2 s
// hides the hint on the next update; a tap that ends before 2 s leaves it up until another press.
engine::Routine GameScreen::AllowHidingLater() {
    co_await engine::Seconds{FTUE_DELAY_HOLD};
    m_canHideFTUE = true;
}

void GameScreen::OnFirstFrame() {
    GiveJoystickVisuals();
    StartRoutine(AllowHidingLater());
    ShowLevelBanner();
}

// The level index counts from 0, so index 0 reads "Level 1". The text is set before the clip
// plays, so the banner does not appear with old text.
void GameScreen::ShowLevelBanner() {
    if (HybridSaveManager::GetBool(HybridSaveManager::INTRO_LEVEL_COMPLETED, false)) return;
    auto* gameCore = BRCore::Umbrella::GameCore();
    const int level = gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
    if (engine::TextLabel* text = m_levelText.Get())
        text->SetText(Brelvo::GetLocalisedText(std::string(LEVEL_TEXT_KEY), {std::to_string(level + 1)}));
    BRGameplay::AnimatorHelper* banner = m_levelAnimator.Get();
    if (!banner) {
        HybridSaveManager::SaveBool(HybridSaveManager::INTRO_LEVEL_COMPLETED, true);
        return;
    }
    // The clip may end after the screen has been destroyed; the Ref then yields null and no
    // routine is started.
    engine::Ref<GameScreen> self(this);
    banner->Play(ANIM_APPEAR, [self] {
        if (GameScreen* screen = self.Get()) screen->StartRoutine(screen->HideBannerLater());
    });
}

// The flag is saved when the disappear clip ends, not when the banner appears, so leaving the
// screen earlier shows the banner again next time. The last callback captures nothing and
// therefore does not depend on the screen.
engine::Routine GameScreen::HideBannerLater() {
    co_await engine::Seconds{LEVEL_DELAY};
    if (BRGameplay::AnimatorHelper* banner = m_levelAnimator.Get())
        banner->Play(ANIM_DISAPPEAR, [] { HybridSaveManager::SaveBool(HybridSaveManager::INTRO_LEVEL_COMPLETED, true); });
}

void GameScreen::HandleInput(bool down) {
    m_isInputDown = down;
    if (down && m_canHideFTUE && m_isFTUEShowing) HideFTUE();
}

// Catches the press that was already down when the permission came, for which HandleInput gets no
// new event.
void GameScreen::OnUpdate() {
    if (m_isFTUEShowing && m_canHideFTUE && m_isInputDown) HideFTUE();
}

// The showing flag is cleared even when there is no hint object, which ends the check in OnUpdate.
void GameScreen::HideFTUE() {
    if (engine::SceneObject* hint = m_inputFTUE.Get()) hint->SetActive(false);
    m_isFTUEShowing = false;
}

}  // namespace OilField
