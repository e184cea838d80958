#pragma once
// RopeSizePulser: the travelling pulse along a connected hose. While it
// pulses, particle i gets the blend x = curve((sin(frequency × i - speed ×
// (now - start)) + 1) / 2) and its colour = normal → pulse colour by x and
// all four principal radii = resting radius + x × swelling size. At its
// first frame it takes the resting radius from particle 0 and paints every
// particle the normal colour.

#include "engine/animation/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/colour.h"

namespace engine {
class Rope;
}

namespace OilField {

class RopeSizePulser : public engine::Component {
public:
    static constexpr float SPEED_MULTIPLIER = 2.0f;

    void EnablePulse();
    bool IsPulsing() const { return m_isPulsing; }
    void SetStretching(float scale);
    void IncreaseSpeed(float addition) { m_speed += addition * SPEED_MULTIPLIER; }
    float Speed() const { return m_speed; }
    void AddSpeed(float amount) { m_speed += amount; }

    void Reflect(engine::Fields& fields) override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    engine::Rope* FindRope();

    float m_frequency = 0.5f;
    float m_speed = 1;
    engine::AnimationCurve m_curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Colour m_normalColor = engine::Colour::White();
    engine::Colour m_pulseColor = engine::Colour::White();
    float m_swellingSize = 0.1f;
    bool m_isPulsing = false;
    engine::Ref<engine::Rope> m_rope;
    float m_minRadii = 0;
    double m_initialTime = 0;
};

}  // namespace OilField
