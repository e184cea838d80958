#pragma once
// SpeechBubbleAnimator drives an area's floating bubble (the rows of what
// it still needs) and TextBubbleAnimator the small text bubble of machines
// and the player's "bag full" warning. Every play goes through the
// AnimatorHelper on the same object, with a 0.1 s cross-fade unless noted.
//
//   PlayAppear(done)      "Appear", then `done`
//   PlayDisappear         "Disappear"
//   PlayPulse / PlayIdle  "Idle-Pulse" / "Idle"
//   ScaleUp               "IncreaseSize" (the player walked in)
//   ScaleDown(isPulsing)  "DecreaseSize", then PlayPulse or PlayIdle
//
//   PlayWarning / PlayNotification   "Warning" / "Notification", then
//                                    "Hidden" (no cross-fade)

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/inplace_function.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class SpeechBubbleAnimator : public engine::Component {
public:
    static constexpr float CROSS_FADE = 0.1f;
    void PlayAppear(engine::InplaceFunction<void()> onComplete = {});
    void PlayDisappear();
    void PlayPulse();
    void PlayIdle();
    void ScaleUp();
    void ScaleDown(bool isPulsing);
    void OnCreated() override;

private:
    void Play(std::string_view state, engine::InplaceFunction<void()> done = {});
    BRGameplay::AnimatorHelper* m_animator = nullptr;
};

class TextBubbleAnimator : public engine::Component {
public:
    static constexpr float CROSS_FADE = 0.1f;
    void PlayWarning();
    void PlayNotification();
    void PlayHidden();
    void OnCreated() override;

private:
    BRGameplay::AnimatorHelper* m_animator = nullptr;
};

}  // namespace OilField
