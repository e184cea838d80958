#pragma once
// FadeWidget fades a canvas in or out: its canvas group's alpha, and the
// colour of an optional background image between a transparent and an
// opaque colour, with an ease and a time in milliseconds. Fading in or out
// switches the object on first; a finished fade-out hides it (object off,
// alpha 0) before its callback runs. The fades run on the widget itself, so
// they end when it is switched off or destroyed.

#include <functional>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/math/colour.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/tweens/br_ease.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace BRGameplay {

class FadeWidget : public BRCore::BaseBehaviour {
public:
    enum class FadeAction : int { NOTHING = 0, FADE_IN = 1, FADE_OUT = 2 };
    using Callback = std::function<void()>;

    // NONE takes the widget's own ease; a time below 0 its own time. NOTHING
    // hides at once and never calls back.
    void Fade(FadeAction fadeAction, Callback fadeCompleteCallback = {}, BREase::Type easeType = BREase::NONE,
              int timeOverrideMs = -1);
    void Hide();

    bool IsFading() const { return m_canvasFadeRoutine.IsRunning(); }
    engine::CanvasGroup* GetCanvasGroup() const { return m_canvasGroup.Get(); }

    void SetFadeTime(int ms) { m_fadeTimeMs = ms; }
    void SetFadeType(BREase::Type type) { m_fadeType = type; }
    void SetFadeActionOnStart(FadeAction action) { m_fadeActionOnStart = action; }
    void SetBackground(engine::Image* image, engine::Colour opaque, engine::Colour transparent);

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    void TakeCanvasGroup();

    engine::Colour m_opaqueColor = engine::Colour::Black();
    engine::Colour m_transparentColor = engine::Colour::Clear();
    engine::Ref<engine::Image> m_backgroundImage;
    int m_fadeTimeMs = 500;
    BREase::Type m_fadeType = BREase::LINEAR;
    FadeAction m_fadeActionOnStart = FadeAction::NOTHING;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::RoutineHandle m_canvasFadeRoutine;
    engine::RoutineHandle m_imageColorRoutine;
};

}  // namespace BRGameplay
