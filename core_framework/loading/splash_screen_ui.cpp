/*
 * Fades the logo in with a per-frame routine and closes the pop-up at the end. InitSplash starts
 * the routine if the pop-up is active; otherwise it parks the length for OnFirstFrame.
 */
#include "core_framework/loading/splash_screen_ui.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace BRCore {

void SplashScreenUI::Reflect(engine::Fields& f) {
    UI::PopUpBase::Reflect(f);
    f("m_logo", m_logo);
    f("m_curve", m_curve);
}

void SplashScreenUI::InitSplash(float length) {
    // Written as a negation so that NaN is caught too.
    if (!(length > 0)) {
        // Nothing to animate (and t / length would divide by zero).
        Close();
        return;
    }
    if (IsActiveAndEnabled()) StartRoutine(LerpLogoColour(length));
    else m_pendingLength = length;
}

void SplashScreenUI::OnFirstFrame() {
    if (m_pendingLength > 0) StartRoutine(LerpLogoColour(m_pendingLength));
    m_pendingLength = -1;
}

engine::Routine SplashScreenUI::LerpLogoColour(float length) {
    engine::Colour colour = m_logo ? m_logo->GetColour() : engine::Colour::White();
    float t = 0;
    // For a length of 2 s and 0.5 s frames, the curve is read at 0, 0.25, 0.5, 0.75 and 1; then t
    // is 2.5 and the loop ends. Without a logo the time still runs out in full.
    while (t <= length) {
        if (engine::Image* logo = m_logo.Get()) {
            colour.a = m_curve.Evaluate(t / length);  // the lerp from 0 to 1
            logo->SetColour(colour);
        }
        t += GetEngine().GetTime().Delta();
        co_await engine::NextFrame{};
    }
    Close();
}

void SplashScreenUI::DestroySplash() { GetEngine().Destroy(GetObject()); }

}  // namespace BRCore
