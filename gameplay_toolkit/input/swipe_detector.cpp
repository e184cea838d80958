/*
 * Samples the pointer and the unscaled clock every frame, stores both on a press and compares them
 * on the release. Only the two end points count, so a curved stroke is judged as a straight line.
 * Length and speed must pass before the angle picks at most one event.
 */
#include "gameplay_toolkit/input/swipe_detector.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "gameplay_toolkit/input/br_input.h"

namespace BRGameplay {

void SwipeDetector::Reflect(engine::Fields& f) {
    f("m_maxAngleDiff", m_maxAngleDiff);
    f("m_minDist", m_minDist);
    f("m_minSpeed", m_minSpeed);
}

void SwipeDetector::OnUpdate() {
    const engine::Vector2 pointer = GetEngine().GetSubsystem<engine::PointerInput>().PrimaryPosition();
    const float now = static_cast<float>(GetEngine().GetTime().UnscaledSinceStart());
    if (BRInput::GetMouseButtonDown(0)) {
        m_startPos = pointer;
        m_mouseDownTime = now;
    }
    if (!BRInput::GetMouseButtonUp(0)) return;

    const engine::Vector2 d = pointer - m_startPos;
    const float elapsed = now - m_mouseDownTime;
    if (!(elapsed > 0.0f)) return;
    const float distance = d.Length();
    const float speed = distance / elapsed;
    // With m_minDist at zero or above, this strict test also rules out a zero distance, which the
    // division below relies on.
    if (!(speed > m_minSpeed && distance > m_minDist)) return;

    const engine::Vector2 direction = d / distance;
    // One angle serves both sides: a stroke of (100, 10) lies about 174 degrees from left, hence
    // about 6 from right.
    const float a = engine::Vector2::Angle(direction, {-1.0f, 0.0f});
    if (a < m_maxAngleDiff) {
        m_onSwipeLeft.Send();
        return;
    }
    if (180.0f - a < m_maxAngleDiff) {
        m_onSwipeRight.Send();
        return;
    }
    const float b = engine::Vector2::Angle(direction, {0.0f, 1.0f});
    if (b < m_maxAngleDiff) m_onSwipeUp.Send();
    else if (180.0f - b < m_maxAngleDiff) m_onSwipeDown.Send();
}

}  // namespace BRGameplay
