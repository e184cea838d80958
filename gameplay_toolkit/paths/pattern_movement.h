#pragma once
// PatternMovement is one timed movement of an object: a delay, a rotation,
// a scale, a straight move of the local position, or a ride along a spline,
// eased by its curve, with extra passes (`m_loops`, negative for endless)
// and ping-pong. When the last pass ends the movement stops and calls its
// callback with the time it overshot, so a chain (Pattern) can start the
// next movement exactly where this one ended.
//
// A pass lasts `m_duration` seconds. `m_initialTime` shifts its phase: the
// pass starts that far into the curve, runs to its end, wraps to its start
// and ends where it began. A movement of zero duration ends at its first
// step without moving anything.
//
// A movement advances from the frame after the one it was started in: time
// it should already have run comes in as the time offset (a chain hands on
// its overshoot that way), so a movement started by another one's callback
// does not count the current frame twice.
//
// A movement on an object that also carries a Pattern is driven by it: its
// own play-at-start, loops, time offset and ping-pong are cleared when it is
// created.

#include <cstdint>
#include <functional>

#include "engine/animation/animation_curve.h"
#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "gameplay_toolkit/paths/direction_vector.h"
#include "gameplay_toolkit/paths/spline.h"

namespace BRGameplay {

class PatternMovement : public engine::Component {
public:
    enum class TYPE { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    using DirectionVector = BRGameplay::DirectionVector;
    using Callback = std::function<void(float)>;

    void Play(Callback callback = {}, float timeOffset = 0, float speedMultiplier = 1);
    void PlayBackwards(Callback callback = {}, float timeOffset = 0, float speedMultiplier = 1);
    void Stop(bool reset = true);
    void Pause() { m_active = false; }
    bool IsActive() const { return m_active; }

    // The value of the current pass at fraction f (0..1) of it.
    engine::Vector3 GetValue(float f) const;

    // Editing and reading.
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    void SetPositionInitial(const engine::Vector3& v) { m_initial = v; }
    void SetPositionEnd(const engine::Vector3& v) { m_end = v; }
    void ApplyOffset(const engine::Vector3& offset);
    engine::Vector3 GetSplinePoint(float t) const;
    engine::Vector3 GetSplineDirection(float t) const;
    int GetSplineCount() const;
    void SetEditorValues(const engine::Colour& colour) { m_directionColour = colour; }
    const engine::Colour& GetSplineDirectionColour() const { return m_directionColour; }

    int Loops() const { return m_loops; }
    void SetLoops(int loops) { m_loops = loops; }
    TYPE PatternType() const { return m_type; }
    TYPE GetPatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    float Duration() const { return m_duration; }
    const engine::Vector3& Initial() const { return m_initial; }
    const engine::Vector3& GetStart() const { return m_initial; }
    const engine::Vector3& End() const { return m_end; }
    const engine::Vector3& GetEnd() const { return m_end; }
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    engine::Transform& MovementTransform() const;
    void SetMovementTarget(engine::Transform* target);

    // Set up in code (content sets the same through Reflect).
    void Configure(TYPE type, engine::Vector3 initial, engine::Vector3 end, float duration, int loops = 0,
                   bool pingpong = false);
    void SetCurve(engine::AnimationCurve curve) { m_curve = std::move(curve); }
    void SetSpline(Spline* spline) { m_spline = spline; }
    void SetOrientate(bool on) { m_orientateToSplineDirection = on; }
    void SetInitialTime(float seconds) { m_initialTime = seconds; }
    void SetReversed(bool on) { m_reversed = on; }
    void SetPlayAtStart(bool on) { m_playAtStart = on; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;

private:
    void Start(Callback callback, float timeOffset, float speedMultiplier, bool reversed);
    void Apply(float f);

    TYPE m_type = TYPE::DELAY;
    engine::Vector3 m_initial{};
    engine::Vector3 m_end{1, 1, 1};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 0;
    int m_loops = 0;
    engine::AnimationCurve m_curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float m_initialTime = 0;
    float m_timeOffset = 0;
    bool m_playAtStart = false;
    engine::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    engine::Colour m_directionColour{0, 1, 0, 1};
    engine::Ref<engine::Transform> m_MovementTransform;

    float m_timer = 0;
    bool m_active = false;
    bool m_internalReversed = false;
    int m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1;
    int64_t m_startFrame = -1;
};

}  // namespace BRGameplay
