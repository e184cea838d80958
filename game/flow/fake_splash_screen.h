#pragma once
// FakeSplashScreen: a loading cover that stays up until the game says its
// level is generated. When made, its canvas group shows fully and it starts
// listening for the level-generated event; at start its label reads the
// localised "LoadingScreen.Loading"; when the level is generated it stops
// listening and removes its object. It lives with the game's events, which
// the toolkit does not see.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class FakeSplashScreen : public engine::Component {
public:
    static constexpr const char* LOADING_KEY = "LoadingScreen.Loading";

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::Ref<engine::TextLabel> m_label;

private:
    engine::EventToken m_token{};
    bool m_listening = false;
    void OnLevelGenerated();
};

}  // namespace BRGameplay
