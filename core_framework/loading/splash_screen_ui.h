#pragma once
// SplashScreenUI: the splash pop-up. Its logo fades in by the opacity curve
// over the splash length (scaled time); once the length has passed the
// pop-up closes itself, which tells the splash it has finished.

#include "core_framework/ui/pop_up_base.h"
#include "engine/animation/animation_curve.h"
#include "engine/routines/routine.h"

namespace engine {
class Image;
}

namespace BRCore {

class SplashScreenUI : public UI::PopUpBase {
public:
    void Reflect(engine::Fields& f) override;

    // Starts the logo's fade for `length` seconds; a length of 0 or less
    // closes the pop-up at once.
    void InitSplash(float length);
    void DestroySplash();
    void OnFirstFrame() override;

private:
    engine::Routine LerpLogoColour(float length);

    engine::Ref<engine::Image> m_logo;
    engine::AnimationCurve m_curve;
    // A pop-up made during start-up comes alive a frame later; the fade
    // waits for that.
    float m_pendingLength = -1;
};

}  // namespace BRCore
