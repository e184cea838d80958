// The toolkit's smaller widgets and behaviours.

#include <cmath>
#include <cstdio>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/display.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/widgets/camera_auto_fit.h"
#include "gameplay_toolkit/widgets/frame_counter_widget.h"
#include "gameplay_toolkit/widgets/pop_up_full_screen_fade.h"
#include "gameplay_toolkit/widgets/small_behaviours.h"
#include "gameplay_toolkit/widgets/sound_toggle_widget.h"

namespace BRGameplay {

// ---- CameraAutoFit ----

void CameraAutoFit::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    engine::Display* d = &GetEngine().GetSubsystem<engine::Display>();
    // A display without a size would make the divisions below meaningless, so the viewport is left
    // as it was.
    if (!camera || !d || d->Width() <= 0 || d->Height() <= 0) return;
    // r compares the screen's aspect with the design's. At r = 0.8 the screen is too narrow: the
    // view keeps the full width and takes 0.8 of the height, starting at 0.1. At r = 1.25 it is
    // too wide: the view keeps the full height and takes 0.8 of the width, starting at 0.1. Both
    // keep the design aspect, centred.
    const float r = (static_cast<float>(d->Width()) / static_cast<float>(d->Height())) / DESIGN_ASPECT;
    if (r < 1) camera->SetViewportRect({0, (1 - r) / 2, 1, r});
    else camera->SetViewportRect({(1 - 1 / r) / 2, 0, 1 / r, 1});
}

// ---- KillMePlease ----

void KillMePlease::OnCreated() {
    if (m_onAwake) GetEngine().Destroy(GetObject(), m_killTime);
}

void KillMePlease::OnFirstFrame() {
    // The opposite test to the one in OnCreated, so a given m_onAwake schedules the destruction
    // from one hook or the other, not both.
    if (!m_onAwake) GetEngine().Destroy(GetObject(), m_killTime);
}

void KillMePlease::Reflect(engine::Fields& f) {
    f("m_killTime", m_killTime);
    f("m_onAwake", m_onAwake);
}

// ---- TimeStopper ----

void TimeStopper::OnCreated() {
    // Only the first stopper saves the scale; a second one would read the 0 set by the first and
    // time would never resume. From scale 1, A saves 1 and B saves nothing; when A goes the count
    // is 1 and time stays stopped, and when B goes the scale returns to 1.
    if (s_live++ == 0) s_savedScale = engine::Time::Scale();
    engine::Time::SetScale(0);
}

// Set again on each update because other code may change the scale while a stopper lives.
void TimeStopper::OnUpdate() { engine::Time::SetScale(0); }

void TimeStopper::OnDestroyed() {
    if (--s_live <= 0) {
        s_live = 0;
        engine::Time::SetScale(s_savedScale);
    }
    BaseBehaviour::OnDestroyed();
}

// ---- EventPropagator / DesktopApp ----

void EventPropagator::OnAnimationEvent(std::string_view name, std::string_view argument) {
    // An animation event named "PropagateEvent" with argument "Hit" raises m_event with "Hit";
    // other event names are ignored.
    if (name == "PropagateEvent") PropagateEvent(std::string(argument));
}

void HideCursor::OnUpdate() { GetEngine().GetSubsystem<engine::PointerInput>().SetCursorVisible(false); }

// Passes the component itself, where KillMePlease passes its whole object.
void DesktopApp::OnFirstFrame() { GetEngine().Destroy(*this); }

// ---- SoundToggleWidget ----

void SoundToggleWidget::SetVisuals(engine::SceneObject* on, engine::SceneObject* off) {
    m_on = engine::Ref<engine::SceneObject>(on);
    m_off = engine::Ref<engine::SceneObject>(off);
}

void SoundToggleWidget::OnCreated() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnMusicTooglePressed(); }, *this);
}

void SoundToggleWidget::Refresh() {
    BRCore::Umbrella::AudioAccess* audio = BRCore::Umbrella::Audio();
    // Without an audio facade the widget shows its off visual.
    const bool music = audio && audio->MusicEnabled();
    if (engine::SceneObject* on = m_on.Get()) on->SetActive(music);
    if (engine::SceneObject* off = m_off.Get()) off->SetActive(!music);
}

void SoundToggleWidget::OnMusicTooglePressed() {
    if (BRCore::Umbrella::AudioAccess* audio = BRCore::Umbrella::Audio()) {
        // The next state follows the music switch alone, so a press also brings the two back into
        // step: with music on and effects off, both go off.
        const bool next = !audio->MusicEnabled();
        audio->SetMusicEnabled(next);
        audio->SetSFXEnabled(next);
    }
    // Refresh reads the state back from the audio facade, so the visuals show what is really set.
    Refresh();
}

void SoundToggleWidget::Reflect(engine::Fields& f) {
    f("m_on", m_on);
    f("m_off", m_off);
}

// ---- FrameCounterWidget ----

std::string FrameCounterWidget::FormatRate(float value) {
    char text[32];
    // Two decimals, then shortened: 59.50 becomes "59.5", 0.50 becomes ".5" and -0.25 becomes
    // "-.25". The format always writes a point, so stripping zeros stops there and 100.00 gives
    // "100", not "1".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    // Zero gives an empty text. It arrives here as "0" or "-0" because its point was already
    // removed, so the leading-zero rule above did not match it.
    if (s == "0" || s.empty() || s == "-0") s = "";
    return s;
}

void FrameCounterWidget::OnCreated() {
    m_text = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    // Gives the first update a real starting point; otherwise its elapsed time would be counted
    // from the field's initial value.
    m_lastTime = engine::Clock::NowMs();
}

void FrameCounterWidget::OnUpdate() {
    const int64_t now = engine::Clock::NowMs();
    const int64_t elapsed = now - m_lastTime;
    // Stored before the early return, so after the clock is set back the next frame measures from
    // the new time instead of waiting for the clock to catch up.
    m_lastTime = now;
    // Two frames within one millisecond (or a clock set back) give no rate.
    if (elapsed <= 0) return;
    // The newest rate goes in at the front and the oldest drops off the back, which keeps a
    // sliding window of MAX_SAMPLES.
    m_fps.insert(m_fps.begin(), 1000.0f / static_cast<float>(elapsed));
    if (m_fps.size() > MAX_SAMPLES) m_fps.pop_back();
    float sum = 0;
    for (float f : m_fps) sum += f;
    // This is the mean of the rates, not frames over total time: frames of 10 ms and 40 ms give
    // 100 and 25, shown as 62.5, although two frames in 50 ms are 40 per second.
    if (engine::TextLabel* label = m_text.Get())
        label->SetText("FPS: " + FormatRate(sum / static_cast<float>(m_fps.size())));
}

// ---- PopUpFullScreenFade ----

void PopUpFullScreenFade::OnCreated() {
    PopUpBase::OnCreated();
    // An animator already set is kept; the one on this object is the fallback.
    if (!m_animator) m_animator = engine::Ref<BRCore::UI::UIAnimator>(GetComponent<BRCore::UI::UIAnimator>());
}

void PopUpFullScreenFade::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_animator", m_animator);
}

void PopUpFullScreenFade::DoFade(Callback afterFadeInCallback, Callback finishedCallBack) {
    if (m_doingFade) return;
    BRCore::UI::UIAnimator* animator = m_animator.Get();
    // Without an animator the call does nothing: neither callback runs and the pop-up is not
    // marked as fading.
    if (!animator) return;
    m_doingFade = true;
    // The animation callbacks hold a Ref instead of a bare this, because the pop-up may be
    // destroyed while an animation plays; Get then gives null and they stop.
    engine::Ref<PopUpFullScreenFade> self(this);
    animator->PlayAnimation(ANIM_FADEIN, [self, afterFadeInCallback, finishedCallBack] {
        PopUpFullScreenFade* popup = self.Get();
        if (!popup) return;
        if (afterFadeInCallback) afterFadeInCallback();
        // Looked up again, not captured, since the caller's work just above may have removed the
        // animator.
        BRCore::UI::UIAnimator* a = popup->m_animator.Get();
        if (!a) return;
        a->PlayAnimation(ANIM_FADEOUT, [self, finishedCallBack] {
            PopUpFullScreenFade* p = self.Get();
            if (!p) return;
            if (BRCore::UI::UIAnimator* idle = p->m_animator.Get()) idle->PlayAnimation(ANIM_IDLE);
            // Cleared before finishedCallBack, so IsFading is already false there; closing comes
            // last.
            p->m_doingFade = false;
            if (finishedCallBack) finishedCallBack();
            p->Close();
        });
    });
}

// Covers the screen and leaves it covered until DoDownFade. It neither checks nor sets
// m_doingFade, so IsFading does not report it.
void PopUpFullScreenFade::DoUpFade(Callback afterFadeInCallback) {
    if (BRCore::UI::UIAnimator* animator = m_animator.Get())
        animator->PlayAnimation(ANIM_FADEIN, std::move(afterFadeInCallback));
}

// Despite its name, the callback runs here once the fade-out has ended, before the pop-up goes.
// Either value of close ends the pop-up: true goes through Close, false destroys its object
// directly.
void PopUpFullScreenFade::DoDownFade(Callback afterFadeInCallback, bool close) {
    BRCore::UI::UIAnimator* animator = m_animator.Get();
    if (!animator) return;
    engine::Ref<PopUpFullScreenFade> self(this);
    animator->PlayAnimation(ANIM_FADEOUT, [self, afterFadeInCallback, close] {
        PopUpFullScreenFade* popup = self.Get();
        if (!popup) return;
        if (afterFadeInCallback) afterFadeInCallback();
        if (close) popup->Close();
        else popup->GetEngine().Destroy(popup->GetObject());
    });
}

}  // namespace BRGameplay
