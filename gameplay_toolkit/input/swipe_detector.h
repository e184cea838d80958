#pragma once
// SwipeDetector: turns a quick stroke of the primary finger into one of
// four direction events. A stroke counts when it is longer than m_minDist
// pixels and faster than m_minSpeed pixels per second (both strictly); it
// is a left or right swipe when within m_maxAngleDiff degrees of that
// direction, else an up or down swipe when within m_maxAngleDiff of that,
// else nothing.
//
// The press and the lift are read through BRInput, so strokes under a
// blocking pop-up raise nothing. The speed is measured on the unscaled
// clock (a finger is as fast with the game paused), and a stroke that took
// no time at all is no swipe.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/vector.h"

namespace BRGameplay {

class SwipeDetector : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    void OnUpdate() override;

    engine::Event<> m_onSwipeUp;
    engine::Event<> m_onSwipeDown;
    engine::Event<> m_onSwipeLeft;
    engine::Event<> m_onSwipeRight;

private:
    float m_maxAngleDiff = 45.0f;
    float m_minDist = 60.0f;
    float m_minSpeed = 1500.0f;
    engine::Vector2 m_startPos{};
    float m_mouseDownTime = 0.0f;
};

}  // namespace BRGameplay
