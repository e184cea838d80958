/*
 * Runs the logo pop-up and the main scene's load side by side and joins them before the scene may
 * appear. Event handlers and the pop-up's close callback just set flags or start the load; a
 * routine polls those flags each frame and releases the scene. The new scene's canvas change then
 * ends the sequence through SendCompletedEvent. m_sceneIsLoading is set before each call to
 * LoadMainScene, which keeps the load single.
 */
#include "core_framework/loading/splash_screen_interface.h"

#include "core_framework/events/core_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/loading/splash_screen_ui.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"

namespace BRCore {

using BRGameCore::LoadGame::BRLoadGameSettings;
using BRGameSettings::GameSettings::GameSettingsEvents;

void SplashScreenInterface::Reflect(engine::Fields& f) {
    f("m_mainSceneName", m_mainSceneName);
    f("m_splashLength", m_splashLength);
    f("m_splashScreenTemplate", m_splashScreenTemplate);
}

void SplashScreenInterface::Initialise() {
    if (auto* core = Umbrella::Core()) core->SetCanvasDontDestroy();
    // Both signals share one handler, so whichever comes first starts the load. They are hooked up
    // before StartSplash, which can already run DisableSplash inside the call when no pop-up
    // appears.
    m_timerToken = BRLoadGameSettings::OnTimerRunOut.Add([this] { OnGameSettingsReceived(); }, *this);
    m_settingsToken = GameSettingsEvents::GameSettingsUpdated.Add([this] { OnGameSettingsReceived(); }, *this);
    m_listening = true;
    StartSplash();
}

void SplashScreenInterface::StartSplash() {
    if (auto* gameCore = Umbrella::GameCore()) {
        gameCore->RegisterObject(*this);
        m_registered = true;
    }
    SplashScreenUI* popup = UI::PopUpBase::ShowPopup<SplashScreenUI>(GetSplashTemplate(), [this] { DisableSplash(); });
    if (!popup) {
        engine::Log::Error("SplashScreenInterface on \"" + GetObject().Name() +
                           "\": the splash pop-up could not be shown; going on without it");
        DisableSplash();
        return;
    }
    popup->InitSplash(m_splashLength);
}

// A later call, such as a time-out after fresh settings, merely sets the flag again. The flag
// means that the wait is over, not that settings exist.
void SplashScreenInterface::OnGameSettingsReceived() {
    if (!m_sceneIsLoading) {
        m_sceneIsLoading = true;
        LoadMainScene();
    }
    m_hasGameSettings = true;
}

void SplashScreenInterface::DisableSplash() {
    m_splashHasFinished = true;
    if (m_hasGameSettings && !m_sceneIsLoading) {
        m_sceneIsLoading = true;
        LoadMainScene();
    }
}

// Starts the load early but leaves the other two flags alone, so the scene still waits for the
// settings signal and the logo.
void SplashScreenInterface::LoadScene() {
    if (m_sceneIsLoading) return;
    m_sceneIsLoading = true;
    LoadMainScene();
}

void SplashScreenInterface::LoadMainScene() {
    // Subscribed before the load is requested, so the new scene's canvas change finds a listener.
    m_canvasToken = CoreEvents::OnCanvasChanged.Add([this] { SendCompletedEvent(); }, *this);
    m_listeningForCanvas = true;
    m_asyncOperation = GetEngine().GetSubsystem<engine::SceneManager>().LoadSceneAsync(m_mainSceneName,
                                                                                       engine::LoadMode::Single);
    if (!m_asyncOperation) {
        engine::Log::Error("SplashScreenInterface: the main scene \"" + m_mainSceneName + "\" cannot be loaded");
        return;
    }
    m_asyncOperation->SetAllowActivation(false);
    StartRoutine(WaitForSplashOrGameSettings());
}

// The conditions may come true in any order. With a 1 s time-out and a 2 s logo, loading starts at
// about 1 s, and a scene that is ready by 1.5 s is still held until the logo ends at about 2 s.
engine::Routine SplashScreenInterface::WaitForSplashOrGameSettings() {
    for (;;) {
        if (m_hasGameSettings && m_splashHasFinished && m_asyncOperation &&
            m_asyncOperation->Progress() >= SPLASH_LOAD_VALUE) {
            OnSceneLoadFinished();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void SplashScreenInterface::OnSceneLoadFinished() {
    if (m_asyncOperation) m_asyncOperation->SetAllowActivation(true);
}

void SplashScreenInterface::SendCompletedEvent() {
    // The flag makes the release happen once. It comes before the completed event, so if this was
    // the last hold, the loading screen is already closed when listeners run.
    if (m_registered) {
        m_registered = false;
        if (auto* gameCore = Umbrella::GameCore()) gameCore->UnregisterObject(*this);
    }
    CoreEvents::SendOnSplashScreenCompleted();
    // Later canvas changes must not complete the splash again.
    if (m_listeningForCanvas) CoreEvents::OnCanvasChanged.Remove(m_canvasToken);
    m_listeningForCanvas = false;
}

void SplashScreenInterface::StopListening() {
    if (m_listening) {
        BRLoadGameSettings::OnTimerRunOut.Remove(m_timerToken);
        GameSettingsEvents::GameSettingsUpdated.Remove(m_settingsToken);
    }
    if (m_listeningForCanvas) CoreEvents::OnCanvasChanged.Remove(m_canvasToken);
    m_listening = m_listeningForCanvas = false;
}

void SplashScreenInterface::OnDestroyed() { StopListening(); }

}  // namespace BRCore
