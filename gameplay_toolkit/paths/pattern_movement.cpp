/*
 * Plays a timed change of a transform by turning elapsed time into a fraction of the pass and
 * writing the value for it. Play and PlayBackwards go through Start, which loads the run state
 * (timer, passes left, direction, callback) from the configured fields; OnUpdate then moves the
 * timer and calls Apply. A run leaves the configured fields alone, so Start and Stop can go back
 * to them. Apply writes absolute values, so uneven frames leave no drift.
 */
#include "gameplay_toolkit/paths/pattern_movement.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/paths/pattern.h"

namespace BRGameplay {

using engine::Vector3;

engine::Transform& PatternMovement::MovementTransform() const {
    if (engine::Transform* t = m_MovementTransform.Get()) return *t;
    return GetTransform();
}

void PatternMovement::SetMovementTarget(engine::Transform* target) {
    m_MovementTransform = target ? engine::Ref<engine::Transform>(target, target->GetObject()) : engine::Ref<engine::Transform>{};
}

// During a run the new ends, duration and ping-pong count from the next update, since they are
// read live, but the new loop count waits for the next Start.
void PatternMovement::Configure(TYPE type, Vector3 initial, Vector3 end, float duration, int loops, bool pingpong) {
    m_type = type;
    m_initial = initial;
    m_end = end;
    m_duration = duration;
    m_loops = loops;
    m_pingpong = pingpong;
}

void PatternMovement::OnCreated() {
    if (GetComponent<Pattern>()) {
        m_playAtStart = false;
        // Extra passes would hold back the callback that moves the Pattern on; a negative count
        // would hold it back for good.
        m_loops = 0;
        m_timeOffset = 0;
        m_pingpong = false;
    }
}

void PatternMovement::OnFirstFrame() {
    if (m_playAtStart) Play({}, m_timeOffset, 1);
}

void PatternMovement::Start(Callback callback, float timeOffset, float speedMultiplier, bool reversed) {
    m_callback = std::move(callback);
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    m_speedMultiplier = speedMultiplier;
    m_startFrame = GetEngine().GetTime().FrameCount();
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

Vector3 PatternMovement::GetValue(float f) const {
    const float c = std::clamp(m_curve.Evaluate(f), 0.0f, 1.0f);
    return m_internalReversed ? Vector3::Lerp(m_end, m_initial, c) : Vector3::Lerp(m_initial, m_end, c);
}

void PatternMovement::Apply(float f) {
    engine::Transform& t = MovementTransform();
    switch (m_type) {
        case TYPE::DELAY: break;
        case TYPE::ROTATION: t.SetLocalRotation(engine::Quaternion::Euler(GetValue(f))); break;
        case TYPE::SCALE: t.SetLocalScale(GetValue(f)); break;
        case TYPE::POSITION: {
            Vector3 p = GetValue(f);
            if (engine::Transform* parent = t.Parent()) {
                // An x of 6 under a parent scaled by 2 becomes a local 3. An axis of zero scale is
                // left undivided, since dividing would give infinity or NaN.
                const Vector3 s = parent->LossyScale();
                p = {s.x != 0 ? p.x / s.x : p.x, s.y != 0 ? p.y / s.y : p.y, s.z != 0 ? p.z / s.z : p.z};
            }
            t.SetLocalPosition(p);
            break;
        }
        case TYPE::SPLINE: {
            Spline* spline = m_spline.Get();
            if (!spline) break;
            // Reversal mirrors the time put into the curve here, while GetValue swaps the ends and
            // keeps the easing: at f = 0.25 a reversed ride reads the curve at 0.75.
            const float s = m_curve.Evaluate(m_internalReversed ? 1.0f - f : f);
            t.SetLocalPosition(spline->GetPoint(s));
            if (m_orientateToSplineDirection) {
                const Vector3 forward = spline->GetVelocity(s).Normalised();
                if (forward.SqrLength() > 0.0f)
                    t.SetLocalRotation(engine::Quaternion::LookRotation(forward, DirectionOf(t, m_rotationDirectionVector)));
            }
            break;
        }
    }
}

void PatternMovement::OnUpdate() {
    if (!m_active || m_startFrame == GetEngine().GetTime().FrameCount()) return;
    const float passEnd = m_duration + m_initialTime;
    // A timer that starts at or past the end, as with a carried time longer than the pass, skips
    // this block: the pass finishes without writing a value.
    if (m_timer < passEnd) {
        m_timer += GetEngine().GetTime().Delta() * m_speedMultiplier;
        float local = m_timer;
        // With a duration of 2 and an initial time of 0.5 the pass runs from 0.5 to 2.5; at 2.2
        // the wrapped time is 0.2, early in the curve again.
        if (local > m_duration && m_initialTime > 0) local -= m_duration;
        if (m_type != TYPE::DELAY) {
            // A pass of no length is at its end at once.
            const float f = m_duration > 0 ? std::min(local / m_duration, 1.0f) : 1.0f;
            Apply(f);
        }
    }
    if (m_timer >= passEnd) {
        const float overshoot = m_timer - passEnd;
        // At most one pass ends per update. An overshoot that spans further passes stays in the
        // timer, and the next updates use them up one by one.
        if (m_currentLoops != 0) {
            --m_currentLoops;
            m_timer = m_initialTime + overshoot;
            if (m_pingpong) m_internalReversed = !m_internalReversed;
        } else {
            m_active = false;
            // The callback may start this movement again (a one-movement
            // pattern), so it is moved out before the call.
            Callback callback = std::move(m_callback);
            // A moved-from std::function has an unspecified state, so it is emptied outright;
            // doing this after the call would wipe a callback set by a restart.
            m_callback = {};
            if (callback) callback(overshoot);
        }
    }
}

// Ends the run without calling the callback. With reset off, the transform stays where it is and
// just the run state goes back to the start.
void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    engine::Transform& t = MovementTransform();
    switch (m_type) {
        case TYPE::DELAY: break;
        case TYPE::ROTATION: t.SetLocalRotation(engine::Quaternion::Euler(m_initial)); break;
        case TYPE::SCALE: t.SetLocalScale(m_initial); break;
        case TYPE::POSITION: t.SetLocalPosition(m_initial); break;
        case TYPE::SPLINE:
            if (Spline* spline = m_spline.Get()) {
                t.SetLocalPosition(spline->GetPoint(0.0f));
                t.SetLocalRotation(engine::Quaternion::Identity());
            }
            break;
    }
}

// Taken as local Euler angles because Apply turns the two ends into a local rotation through
// Quaternion::Euler.
void PatternMovement::GrabRotationInitial() { m_initial = MovementTransform().LocalEulerAngles(); }
void PatternMovement::GrabRotationEnd() { m_end = MovementTransform().LocalEulerAngles(); }
void PatternMovement::GrabScaleInitial() { m_initial = MovementTransform().LocalScale(); }
void PatternMovement::GrabScaleEnd() { m_end = MovementTransform().LocalScale(); }

void PatternMovement::ApplyOffset(const Vector3& offset) {
    m_initial += offset;
    m_end += offset;
}

Vector3 PatternMovement::GetSplinePoint(float t) const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->GetPoint(t) : Vector3{};
}

Vector3 PatternMovement::GetSplineDirection(float t) const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->GetVelocity(t).Normalised() : Vector3{};
}

int PatternMovement::GetSplineCount() const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->CurveCount() : 0;
}

// Just the configuration is listed; Start sets up the run state.
void PatternMovement::Reflect(engine::Fields& f) {
    f("m_type", m_type);
    f("m_initial", m_initial);
    f("m_end", m_end);
    f("m_pingpong", m_pingpong);
    f("m_reversed", m_reversed);
    f("m_duration", m_duration);
    f("m_loops", m_loops);
    f("m_curve", m_curve);
    f("m_initialTime", m_initialTime);
    f("m_timeOffset", m_timeOffset);
    f("m_playAtStart", m_playAtStart);
    f("m_spline", m_spline);
    f("m_rotationDirectionVector", m_rotationDirectionVector);
    f("m_orientateToSplineDirection", m_orientateToSplineDirection);
    f("m_directionColour", m_directionColour);
    f("m_MovementTransform", m_MovementTransform);
}

}  // namespace BRGameplay
