#pragma once
// SplashScreenInterface: the splash on the start-up object. It shows the
// logo pop-up, starts loading the main scene once game settings are known
// (they arrived, or the load gate timed out), and lets that scene appear
// only when the logo has finished and loading has reached 0.9. When the
// main scene's canvas takes over as the core canvas it lets go of the
// loading screen and raises OnSplashScreenCompleted. The main scene loads
// at most once.
//
// A splash pop-up that cannot be shown (no template, no core canvas) counts
// as finished at once, so the game still reaches its main scene.

#include <memory>
#include <string>

#include "core_framework/facades/service_modules.h"
#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/routines/routine.h"

namespace engine {
class AsyncLoad;
}

namespace BRCore {

class SplashScreenUI;

class SplashScreenInterface : public engine::Component, public ISplashScreen {
public:
    static constexpr float SPLASH_LOAD_VALUE = 0.9f;

    void Reflect(engine::Fields& f) override;
    void Initialise() override;
    void OnDestroyed() override;

    void StartSplash();
    std::shared_ptr<const engine::Template> GetSplashTemplate() const { return m_splashScreenTemplate.Get(); }
    void OnGameSettingsReceived();
    void LoadScene();
    void DisableSplash();
    void OnSceneLoadFinished();
    void SendCompletedEvent();

    bool HasGameSettings() const { return m_hasGameSettings; }
    bool SplashHasFinished() const { return m_splashHasFinished; }
    bool SceneIsLoading() const { return m_sceneIsLoading; }
    const std::string& MainSceneName() const { return m_mainSceneName; }
    // The scene the splash hands over to; changing it once loading has
    // begun changes nothing.
    void SetMainSceneName(std::string name) {
        if (!m_sceneIsLoading) m_mainSceneName = std::move(name);
    }

private:
    void LoadMainScene();
    engine::Routine WaitForSplashOrGameSettings();
    void StopListening();

    std::string m_mainSceneName = "MainScene";
    float m_splashLength = 2.0f;
    engine::ResourceRef<engine::Template> m_splashScreenTemplate;
    bool m_hasGameSettings = false;
    bool m_splashHasFinished = false;
    bool m_sceneIsLoading = false;
    std::shared_ptr<engine::AsyncLoad> m_asyncOperation;

    engine::EventToken m_timerToken{};
    engine::EventToken m_settingsToken{};
    engine::EventToken m_canvasToken{};
    bool m_listening = false;
    bool m_listeningForCanvas = false;
    bool m_registered = false;
};

}  // namespace BRCore
