#pragma once
// Spline: a path of cubic Bézier curves through knots, for scripted motion
// (path followers, moving platforms) and for placing copies along a line.
//
// Control points run knot, out-handle, in-handle, knot, ...: 3n + 1 points
// for n curves. Each knot has a mode that keeps its two handles in step
// when one moves: Free (independent), Aligned (opposite directions, own
// lengths) or Mirrored (opposite and equal).
//
// Evaluation takes t in 0..1 over the whole path. With distributed
// evaluation on, t is spread by each curve's share of the path's length, so
// equal steps of t cover roughly equal distances; without it each curve
// takes an equal share of t. Points are kept in the object's space and
// answered in world space, unless `m_isInWorldSpace` says they are world
// points already.
//
// Shares are measured once, when the component is created; code that edits
// the points afterwards calls RecomputeDistribution. A path whose curves all
// have zero length shares t evenly.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"

namespace BRGameplay {

class Spline : public engine::Component {
public:
    enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

    // Plain Bézier forms; t is clamped to 0..1, except the quadratic
    // derivative which takes it as given.
    static engine::Vector3 GetPoint(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                    float t);
    static engine::Vector3 GetFirstDerivative(const engine::Vector3& p0, const engine::Vector3& p1,
                                              const engine::Vector3& p2, float t);
    static engine::Vector3 GetPoint(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                    const engine::Vector3& p3, float t);
    static engine::Vector3 GetFirstDerivative(const engine::Vector3& p0, const engine::Vector3& p1,
                                              const engine::Vector3& p2, const engine::Vector3& p3, float t);
    // 0.2 for accuracies of 0 or less, else 1 / accuracy within 0.001 .. 0.2.
    static float AccuracyToStepSize(float accuracy);

    // The point at t (see above), in world space unless the points are.
    engine::Vector3 GetPoint(float t) const;
    // The path's direction of travel at t (by curve parameter, without
    // distribution), in world axes: the curve's derivative turned and scaled
    // by the object's transform.
    engine::Vector3 GetVelocity(float t) const;
    engine::Vector3 GetDirection(float t) const { return GetVelocity(t).Normalised(); }
    // Length between two values of t, summed over small straight steps in
    // the spline's own space; the bounds may come in either order.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy = 50) const;
    // The sampled point nearest to `worldPos` (the first on ties), with its t.
    engine::Vector3 FindClosestPoint(const engine::Vector3& worldPos, float& normalizedT, float accuracy = 100) const;

    // Editing.
    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return m_points.empty() ? 0 : (ControlPointCount() - 1) / 3; }
    const std::vector<engine::Vector3>& Points() const { return m_points; }
    // Replaces the points; knots beyond the known modes start Free.
    void SetPoints(std::vector<engine::Vector3> points);
    engine::Vector3 GetControlPoint(int index) const;
    void SetControlPoint(int index, engine::Vector3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    // Inserts a knot half way between knots `point - 1` and `point`.
    void AddPointAtIndex(int point);
    void Reset();
    void InitSpline();
    void RecomputeDistribution();
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }

    bool DistributedEvaluation() const { return m_distributedEvaluation; }
    void SetDistributedEvaluation(bool on) { m_distributedEvaluation = on; }
    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    void SetIsInWorldSpace(bool on) { m_isInWorldSpace = on; }

    // Editor display.
    bool ShowDirection() const { return m_showDirection; }
    const engine::Colour& GetDirectionColour() const { return m_directionColour; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }
    float GetDirectionScale() const { return m_directionScale; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    // The curve and local parameter for a path parameter u in 0..1.
    void Locate(float u, int& curve, float& local) const;
    engine::Vector3 EvaluateLocal(float u) const;  // no distribution, spline space
    void EnforceMode(int index);
    void MatchModesToKnots();

    std::vector<engine::Vector3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    engine::Colour m_directionColour{0, 1, 0, 1};
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    std::vector<float> m_segmentDistribution;
};

}  // namespace BRGameplay
