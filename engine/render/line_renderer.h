#pragma once
// LineRenderer draws a polyline through its points as a flat ribbon that
// faces the camera, with the material's colour. The ribbon's width at a
// point is the width multiplier times the width curve at the point's share
// of the line (0 at the first point, 1 at the last; a curve without keys
// reads as 1).
//
// Points are in world space, or in the object's space when
// `m_useWorldSpace` is off. A looped line also joins the last point to the
// first. Headless runs keep the points and bounds only; the window front
// end draws them.

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    // Grows with zero points or drops the last ones.
    void SetPositionCount(int count);
    const std::vector<Vector3>& Positions() const { return m_positions; }
    // Replaces every point at once.
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    // Out-of-range indices are ignored (set) or read as the zero vector (get).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;

    float WidthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float width) { m_widthMultiplier = width; }
    const AnimationCurve& WidthCurve() const { return m_widthCurve; }
    void SetWidthCurve(AnimationCurve curve) { m_widthCurve = std::move(curve); }
    // The ribbon's width at `share` (0..1) of the line.
    float WidthAt(float share) const;

    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool on) { m_useWorldSpace = on; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }

    // The box around the points (in the object's space), widened by the
    // largest width; a line in world space is brought into the object's
    // space first so WorldBounds stays right.
    Bounds LocalBounds() const override;

    void Reflect(Fields& fields) override;

private:
    std::vector<Vector3> m_positions;
    float m_widthMultiplier = 0.1f;
    AnimationCurve m_widthCurve;
    bool m_useWorldSpace = true;
    bool m_loop = false;
};

}  // namespace engine
