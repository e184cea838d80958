/*
 * Runs a fade as two routines side by side, one for the image colour and one for the canvas
 * group's alpha. Only the alpha routine carries the completion step, so the end of a fade is the
 * end of that routine. Starting a new fade stops the earlier ones first.
 */
#include "gameplay_toolkit/widgets/fade_widget.h"

#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace BRGameplay {

void FadeWidget::SetBackground(engine::Image* image, engine::Colour opaque, engine::Colour transparent) {
    m_backgroundImage = engine::Ref<engine::Image>(image);
    m_opaqueColor = opaque;
    m_transparentColor = transparent;
}

void FadeWidget::TakeCanvasGroup() {
    // A group that is already set is kept; the object's own is looked up only when there is none.
    if (!m_canvasGroup) m_canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
}

void FadeWidget::OnFirstFrame() {
    TakeCanvasGroup();
    Fade(m_fadeActionOnStart);
}

void FadeWidget::OnDestroyed() {
    m_canvasFadeRoutine.Stop();
    m_imageColorRoutine.Stop();
    BaseBehaviour::OnDestroyed();
}

void FadeWidget::Hide() {
    GetObject().SetActive(false);
    if (engine::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(0);
}

void FadeWidget::Fade(FadeAction fadeAction, Callback fadeCompleteCallback, BREase::Type easeType, int timeOverrideMs) {
    TakeCanvasGroup();
    const BREase::Type ease = easeType == BREase::NONE ? m_fadeType : easeType;
    // Only a negative override falls back to the widget's time, so 0 really means 0 seconds; 500
    // ms becomes 0.5.
    const float seconds = static_cast<float>(timeOverrideMs >= 0 ? timeOverrideMs : m_fadeTimeMs) / 1000.0f;

    if (fadeAction == FadeAction::NOTHING) {
        Hide();
        return;
    }
    const bool in = fadeAction == FadeAction::FADE_IN;
    // Has to come before StartRoutine, since the routines do not run on an object that is switched
    // off.
    GetObject().SetActive(true);

    if (engine::Image* image = m_backgroundImage.Get()) {
        // Two colour routines would write the same image in turn. The new one starts from its
        // fixed start colour, not from the colour reached so far.
        m_imageColorRoutine.Stop();
        m_imageColorRoutine = StartRoutine(RoutineUtils::LerpGraphicColour(
            *image, in ? m_transparentColor : m_opaqueColor, in ? m_opaqueColor : m_transparentColor, seconds, ease));
    }
    engine::CanvasGroup* group = m_canvasGroup.Get();
    if (!group) {
        // Nothing to fade: end as a finished fade would.
        if (!in) Hide();
        if (fadeCompleteCallback) fadeCompleteCallback();
        return;
    }
    m_canvasFadeRoutine.Stop();
    Callback finished;
    if (in) {
        finished = std::move(fadeCompleteCallback);
    } else {
        // A weak handle instead of a plain pointer, so the step can tell when the widget has gone.
        engine::Ref<FadeWidget> self(this);
        finished = [self, callback = std::move(fadeCompleteCallback)] {
            // Hiding first lets the callback start a new fade; hiding afterwards would switch that
            // fade off again.
            if (FadeWidget* widget = self.Get()) widget->Hide();
            if (callback) callback();
        };
    }
    m_canvasFadeRoutine = StartRoutine(
        RoutineUtils::LerpAlpha(*group, in ? 0.0f : 1.0f, in ? 1.0f : 0.0f, seconds, ease, {}, std::move(finished)));
}

void FadeWidget::Reflect(engine::Fields& f) {
    f("m_opaqueColor", m_opaqueColor);
    f("m_transparentColor", m_transparentColor);
    f("m_backgroundImage", m_backgroundImage);
    f("m_fadeTimeMs", m_fadeTimeMs);
    f("m_fadeType", m_fadeType);
    f("m_fadeActionOnStart", m_fadeActionOnStart);
    f("m_canvasGroup", m_canvasGroup);
}

}  // namespace BRGameplay
