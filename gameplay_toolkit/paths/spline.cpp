/*
 * Evaluates and edits a path of joined cubic curves. A path parameter enters GetPoint, which may
 * bend it by the length shares, then passes through EvaluateLocal and Locate, which pick the curve
 * and its local parameter. SetControlPoint and SetControlPointMode both finish in EnforceMode, so
 * handles follow the mode of their knot. Each knot needs an entry in m_modes, and each curve one
 * in m_segmentDistribution, without which GetPoint shares t evenly.
 */
#include "gameplay_toolkit/paths/spline.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace engine {
template <>
struct EnumNames<BRGameplay::Spline::BezierControlPointMode> {
    static constexpr std::pair<BRGameplay::Spline::BezierControlPointMode, std::string_view> VALUES[] = {
        {BRGameplay::Spline::BezierControlPointMode::Free, "Free"},
        {BRGameplay::Spline::BezierControlPointMode::Aligned, "Aligned"},
        {BRGameplay::Spline::BezierControlPointMode::Mirrored, "Mirrored"},
    };
};
}  // namespace engine

namespace BRGameplay {

using engine::Vector3;

Vector3 Spline::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 Spline::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    return (p1 - p0) * (2.0f * (1.0f - t)) + (p2 - p1) * (2.0f * t);
}

Vector3 Spline::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 Spline::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                   float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

float Spline::AccuracyToStepSize(float accuracy) {
    // Written as a negated test so that NaN also gets the coarse step.
    if (!(accuracy > 0.0f)) return 0.2f;
    return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

// Needs at least one curve, which the callers check first. With two curves, u = 0.75 scales to
// 1.5: curve 1, local 0.5. A u on an inner knot goes to the start of the later curve.
void Spline::Locate(float u, int& curve, float& local) const {
    const int n = CurveCount();
    if (u >= 1.0f) {
        curve = n - 1;
        local = 1.0f;
        return;
    }
    const float scaled = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n);
    curve = static_cast<int>(scaled);
    local = scaled - static_cast<float>(curve);
    // Rounding can land a parameter just below 1 on the end of the path:
    // that is the last curve's end, not a curve past it.
    if (curve >= n) {
        curve = n - 1;
        local = 1.0f;
    }
}

Vector3 Spline::EvaluateLocal(float u) const {
    if (CurveCount() == 0) return m_points.empty() ? Vector3{} : m_points.front();
    int curve = 0;
    float local = 0;
    Locate(u, curve, local);
    const size_t i = static_cast<size_t>(curve) * 3;
    return GetPoint(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], local);
}

Vector3 Spline::GetPoint(float t) const {
    float u = t;
    const int n = CurveCount();
    // The size check matters after an edit that changes the number of curves: until
    // RecomputeDistribution runs, t is shared evenly instead of by shares that no longer fit.
    if (t < 1.0f && m_distributedEvaluation && n > 0 && m_segmentDistribution.size() == static_cast<size_t>(n)) {
        float before = 0;
        for (int i = 0; i < n; ++i) {
            const float share = m_segmentDistribution[static_cast<size_t>(i)];
            // With shares 0.25 and 0.75, t = 0.5 falls in the second curve, a third of the way in,
            // giving u = 0.667. The last curve takes whatever is left, since measured shares need
            // not sum to exactly 1.
            if (before + share >= t || i == n - 1) {
                const float into = share > 0.0f ? (t - before) / share : 0.0f;
                u = (static_cast<float>(i) + std::clamp(into, 0.0f, 1.0f)) / static_cast<float>(n);
                break;
            }
            before += share;
        }
    }
    const Vector3 p = EvaluateLocal(u);
    return m_isInWorldSpace ? p : GetTransform().TransformPoint(p);
}

Vector3 Spline::GetVelocity(float t) const {
    if (CurveCount() == 0) return {};
    int curve = 0;
    float local = 0;
    Locate(t, curve, local);
    const size_t i = static_cast<size_t>(curve) * 3;
    const Vector3 d = GetFirstDerivative(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], local);
    if (m_isInWorldSpace) return d;
    return GetTransform().TransformVector(d);
}

// Reads through EvaluateLocal, not GetPoint, so the shares have no effect on it.
// RecomputeDistribution depends on this, as it measures while it fills them.
float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
    const float step = AccuracyToStepSize(accuracy);
    const float s = std::max(0.0f, std::min(startNormalizedT, endNormalizedT));
    const float e = std::min(1.0f, std::max(startNormalizedT, endNormalizedT));
    if (!(e > s)) return 0.0f;
    // The step is a fraction of the range, so a short range gets as many samples as a long one:
    // accuracy 50 gives about 50 pieces for both.
    const float increment = (e - s) * step;
    float length = 0;
    Vector3 last = EvaluateLocal(s);
    for (float t = s + increment; t < e; t += increment) {
        const Vector3 p = EvaluateLocal(t);
        length += Vector3::Distance(last, p);
        last = p;
    }
    return length + Vector3::Distance(last, EvaluateLocal(e));
}

// Samples through GetPoint, so normalizedT takes in the length shares and gives the same point
// when passed back to GetPoint.
Vector3 Spline::FindClosestPoint(const Vector3& worldPos, float& normalizedT, float accuracy) const {
    const float step = AccuracyToStepSize(accuracy);
    Vector3 best = GetPoint(0.0f);
    float bestDistance = (best - worldPos).SqrLength();
    normalizedT = 0.0f;
    for (float t = step; t < 1.0f; t += step) {
        const Vector3 p = GetPoint(t);
        const float d = (p - worldPos).SqrLength();
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
            normalizedT = t;
        }
    }
    return best;
}

Vector3 Spline::GetControlPoint(int index) const {
    if (index < 0 || index >= ControlPointCount()) return {};
    return m_points[static_cast<size_t>(index)];
}

void Spline::SetControlPoint(int index, Vector3 point) {
    const int count = ControlPointCount();
    if (index < 0 || index >= count) return;
    if (m_isInWorldSpace) point = GetTransform().InverseTransformPoint(point);
    auto& pts = m_points;
    // Indices divisible by 3 are knots. Their handles move by the same delta, which keeps the
    // curve's shape around the knot.
    if (index % 3 == 0) {
        const Vector3 delta = point - pts[static_cast<size_t>(index)];
        if (m_loop) {
            // The first and last knots of a loop are one place, so moving either moves both, with
            // the handles on each side of the seam: with 7 points, index 0 carries 1, 5 and 6
            // along.
            if (index == 0) {
                if (count > 1) pts[1] += delta;
                if (count > 2) pts[static_cast<size_t>(count - 2)] += delta;
                pts[static_cast<size_t>(count - 1)] = point;
            } else if (index == count - 1) {
                pts[0] = point;
                if (count > 1) pts[1] += delta;
                pts[static_cast<size_t>(index - 1)] += delta;
            } else {
                pts[static_cast<size_t>(index - 1)] += delta;
                pts[static_cast<size_t>(index + 1)] += delta;
            }
        } else {
            if (index > 0) pts[static_cast<size_t>(index - 1)] += delta;
            if (index + 1 < count) pts[static_cast<size_t>(index + 1)] += delta;
        }
    }
    // Stored only now, since delta needed the old position and EnforceMode needs the new one.
    pts[static_cast<size_t>(index)] = point;
    EnforceMode(index);
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // Adding 1 before dividing groups a knot with its handles: 2, 3 and 4 give mode 1. Index -1
    // would give 0, hence the separate sign test.
    const size_t m = static_cast<size_t>((index + 1) / 3);
    return index >= 0 && m < m_modes.size() ? m_modes[m] : BezierControlPointMode::Free;
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    if (index < 0) return;
    const size_t m = static_cast<size_t>((index + 1) / 3);
    if (m >= m_modes.size()) return;
    m_modes[m] = mode;
    if (m_loop) {
        if (m == 0) m_modes.back() = mode;
        else if (m == m_modes.size() - 1) m_modes.front() = mode;
    }
    EnforceMode(index);
}

void Spline::EnforceMode(int index) {
    const int count = ControlPointCount();
    const int m = (index + 1) / 3;
    if (m < 0 || static_cast<size_t>(m) >= m_modes.size()) return;
    const BezierControlPointMode mode = m_modes[static_cast<size_t>(m)];
    if (mode == BezierControlPointMode::Free) return;
    // The end knots of an open path have one handle each, so there is nothing to keep in step.
    if (!m_loop && (m == 0 || static_cast<size_t>(m) == m_modes.size() - 1)) return;
    const int middle = m * 3;
    int fixed = 0, enforced = 0;
    // The handle on the side of the edited index stays and the other follows; an edited knot
    // counts as the earlier side. For index 4 the knot is 3, so 4 stays and 2 is moved. In a loop
    // a missing neighbour wraps past the repeated knot: with 7 points, -1 becomes 5 and 7 becomes
    // 1.
    if (index <= middle) {
        fixed = middle - 1;
        if (fixed < 0) fixed = count - 2;
        enforced = middle + 1;
        if (enforced >= count) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= count) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = count - 2;
    }
    if (fixed < 0 || enforced < 0 || fixed >= count || enforced >= count || middle >= count) return;
    const Vector3 centre = m_points[static_cast<size_t>(middle)];
    // Runs from the fixed handle to the knot, so adding it to the knot gives the mirror point:
    // handle at 2, knot at 3, other handle at 4. Aligned keeps just the direction and uses the
    // moved handle's old length.
    Vector3 tangent = centre - m_points[static_cast<size_t>(fixed)];
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.Normalised() * Vector3::Distance(centre, m_points[static_cast<size_t>(enforced)]);
    m_points[static_cast<size_t>(enforced)] = centre + tangent;
}

void Spline::SetLoop(bool loop) {
    m_loop = loop;
    if (loop && !m_modes.empty() && !m_points.empty()) {
        m_modes.back() = m_modes.front();
        // Moves the first knot to where it already is, for the side effects: the loop branch puts
        // the last knot on it, and EnforceMode matches the handles at the seam.
        SetControlPoint(0, m_isInWorldSpace ? GetTransform().TransformPoint(m_points[0]) : m_points[0]);
    }
}

void Spline::AddPointAtIndex(int point) {
    if (point <= 0 || 3 * point > ControlPointCount()) return;
    const Vector3 a = m_points[static_cast<size_t>(3 * (point - 1))];
    const Vector3 b = m_points[static_cast<size_t>(3 * point)];
    const Vector3 knot = (a + b) * 0.5f;
    const Vector3 x{1, 0, 0};
    // Goes between the two handles of the curve, so each half keeps one and gets a new one a unit
    // from the knot along x. For point 1 of a 4-point path the three land at 2, 3 and 4.
    m_points.insert(m_points.begin() + (3 * point - 1), {knot - x, knot, knot + x});
    m_modes.push_back(m_modes.empty() ? BezierControlPointMode::Free : m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

void Spline::SetPoints(std::vector<Vector3> points) {
    m_points = std::move(points);
    MatchModesToKnots();
}

void Spline::MatchModesToKnots() {
    const size_t knots = static_cast<size_t>(CurveCount()) + 1;
    if (m_modes.size() != knots) m_modes.resize(knots, BezierControlPointMode::Free);
}

void Spline::Reset() {
    m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void Spline::InitSpline() {
    if (m_points.empty()) Reset();
}

void Spline::RecomputeDistribution() {
    const int n = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
    if (n <= 0) return;
    const float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    // A path this short counts as a point: the rounding of the curve's
    // weights alone would otherwise make up its shares.
    float extent = 1.0f;
    for (const Vector3& p : m_points) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // Coordinates up to 500 put the limit at 0.05; the floor of 1 on extent keeps it from falling
    // below 0.0001 near the origin.
    const float MIN_LENGTH = 1e-4f * extent;
    for (int i = 0; i < n; ++i) {
        const float from = static_cast<float>(i) / static_cast<float>(n);
        const float to = static_cast<float>(i + 1) / static_cast<float>(n);
        m_segmentDistribution[static_cast<size_t>(i)] =
            total > MIN_LENGTH ? GetLengthApproximately(from, to, 100.0f) / total : 1.0f / static_cast<float>(n);
    }
}

// The order matters: points first, then a mode for each knot, then lengths measured on those
// points.
void Spline::OnCreated() {
    InitSpline();
    MatchModesToKnots();
    RecomputeDistribution();
}

// m_segmentDistribution is left out because OnCreated measures it from the points.
void Spline::Reflect(engine::Fields& f) {
    f("m_points", m_points);
    f("m_modes", m_modes);
    f("m_loop", m_loop);
    f("m_distributedEvaluation", m_distributedEvaluation);
    f("m_isInWorldSpace", m_isInWorldSpace);
    f("m_showDirection", m_showDirection);
    f("m_directionColour", m_directionColour);
    f("m_stepsPerCurve", m_stepsPerCurve);
    f("m_directionScale", m_directionScale);
    f("m_renderWhenNotSelected", m_renderWhenNotSelected);
}

}  // namespace BRGameplay
