// Splines: evaluation on a known curve, world placement of points and
// directions, arc-length distribution, lengths, closest points and the
// editing rules that keep handles in step.

#include "gameplay_toolkit/paths/spline.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace {

using BRGameplay::Spline;
using engine::Vector3;
using Mode = Spline::BezierControlPointMode;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct Splines : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("Path");
    Spline& spline = object.AddComponent<Spline>();

    void Arch() {
        spline.SetPoints({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
        spline.RecomputeDistribution();
    }
};

TEST_F(Splines, PointAndVelocityOnAKnownCurve) {
    Arch();
    struct Case {
        float t;
        Vector3 point, velocity;
    } cases[] = {
        {0.0f, {0, 0, 0}, {3, 6, 0}},
        {0.5f, {2, 1.5f, 0}, {4.5f, 0, 0}},
        {1.0f, {4, 0, 0}, {3, -6, 0}},
        {-1.0f, {0, 0, 0}, {3, 6, 0}},
        {7.0f, {4, 0, 0}, {3, -6, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(spline.GetPoint(c.t), c.point, "point");
        ExpectNear(spline.GetVelocity(c.t), c.velocity, "velocity");
    }

    // Points follow the whole transform; a direction only turns and scales
    // with it, wherever the object stands.
    object.GetTransform().SetPosition({10, 0, 5});
    object.GetTransform().SetLocalScale({2, 2, 2});
    ExpectNear(spline.GetPoint(0.5f), {14, 3, 5}, "moved point");
    ExpectNear(spline.GetVelocity(0.5f), {9, 0, 0}, "moved velocity");
    ExpectNear(spline.GetDirection(0.0f), Vector3{3, 6, 0}.Normalised(), "direction");

    spline.SetIsInWorldSpace(true);
    ExpectNear(spline.GetPoint(0.5f), {2, 1.5f, 0}, "world-space points are taken as they are");
}

TEST_F(Splines, AccuracyToStepSize) {
    struct Case {
        float accuracy, step;
    } cases[] = {{0, 0.2f}, {-5, 0.2f}, {2, 0.2f}, {100, 0.01f}, {5000, 0.001f}, {NAN, 0.2f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(c.accuracy), c.step) << c.accuracy;
}

TEST_F(Splines, DistributionSpreadsTByLength) {
    Arch();
    for (float t : {0.1f, 0.37f, 0.8f}) {
        spline.SetDistributedEvaluation(false);
        const Vector3 plain = spline.GetPoint(t);
        spline.SetDistributedEvaluation(true);
        ExpectNear(spline.GetPoint(t), plain, "one curve gives the same points");
    }

    // A short first curve and a long second one: the knot between them sits
    // at the first curve's share of t, not at 0.5.
    spline.SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}, {7, 0, 0}, {9, 0, 0}});
    spline.RecomputeDistribution();
    const auto& shares = spline.SegmentDistribution();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[0], 3.0f / 9.0f, 1e-3f);
    EXPECT_NEAR(shares[0] + shares[1], 1.0f, 1e-4f);
    ExpectNear(spline.GetPoint(shares[0]), {3, 0, 0}, "the middle knot", 2e-3f);
    for (float t = 0; t < 1.0f; t += 0.01f) {
        const Vector3 p = spline.GetPoint(t);
        ASSERT_TRUE(std::isfinite(p.x)) << t;
        ASSERT_LE(p.x, 9.0f + 1e-4f) << "never past the last curve, at t = " << t;
    }
}

TEST_F(Splines, DegeneratePathsStayFinite) {
    spline.SetPoints({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}});
    spline.RecomputeDistribution();
    for (float share : spline.SegmentDistribution()) EXPECT_FLOAT_EQ(share, 0.5f) << "zero length shares t evenly";
    spline.SetDistributedEvaluation(true);
    ExpectNear(spline.GetPoint(0.3f), {2, 2, 2}, "a point of a zero-length path");
    EXPECT_FLOAT_EQ(spline.GetLengthApproximately(0.4f, 0.4f), 0.0f) << "equal bounds end at once";
}

TEST_F(Splines, LengthAndClosestPoint) {
    spline.Reset();  // a straight line from (1,0,0) to (4,0,0)
    spline.RecomputeDistribution();
    EXPECT_NEAR(spline.GetLengthApproximately(0, 1), 3.0f, 1e-3f);
    EXPECT_NEAR(spline.GetLengthApproximately(1, 0), 3.0f, 1e-3f) << "bounds in either order";
    EXPECT_NEAR(spline.GetLengthApproximately(-3, 0.5f), 1.5f, 1e-3f) << "bounds clamped to the path";

    float t = -1;
    const Vector3 closest = spline.FindClosestPoint({2.5f, 3, 0}, t);
    ExpectNear(closest, {2.5f, 0, 0}, "closest", 0.05f);
    EXPECT_NEAR(t, 0.5f, 0.011f);
}

TEST_F(Splines, EditingKeepsHandlesInStep) {
    spline.SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, 0, 0}, {6, 0, 0}});
    // Moving a knot carries its handles with it.
    spline.SetControlPoint(3, {3, 2, 0});
    ExpectNear(spline.GetControlPoint(2), {2, 3, 0}, "in-handle moved with the knot");
    ExpectNear(spline.GetControlPoint(4), {4, 1, 0}, "out-handle moved with the knot");

    // Mirrored: the other handle is the mirror image through the knot.
    spline.SetControlPointMode(3, Mode::Mirrored);
    spline.SetControlPoint(2, {1, 2, 0});
    ExpectNear(spline.GetControlPoint(4), {5, 2, 0}, "mirrored handle");
    EXPECT_EQ(spline.GetControlPointMode(4), Mode::Mirrored);

    // Aligned keeps the other handle's length.
    spline.SetControlPointMode(3, Mode::Aligned);
    spline.SetControlPoint(2, {3, 0, 0});
    ExpectNear(spline.GetControlPoint(4), {3, 4, 0}, "aligned handle, same length, opposite direction");

    // A new knot half way between two others, handles a unit either side.
    spline.AddPointAtIndex(1);
    EXPECT_EQ(spline.ControlPointCount(), 10);
    EXPECT_EQ(spline.CurveCount(), 3);
    ExpectNear(spline.GetControlPoint(3), {1.5f, 1, 0}, "inserted knot");
    ExpectNear(spline.GetControlPoint(2), {0.5f, 1, 0}, "its in-handle");
    ExpectNear(spline.GetControlPoint(4), {2.5f, 1, 0}, "its out-handle");

    // Closing the path ties the last knot to the first.
    spline.SetLoop(true);
    ExpectNear(spline.GetControlPoint(spline.ControlPointCount() - 1), spline.GetControlPoint(0), "closed");
    spline.SetControlPoint(0, {0, 5, 0});
    ExpectNear(spline.GetControlPoint(spline.ControlPointCount() - 1), {0, 5, 0}, "first knot moves the last");
}

TEST(SplineCreation, AnEmptySplineStartsAsTheDefaultLine) {
    engine::Engine engine;
    Spline& spline = engine.CreateObject("Path").AddComponent<Spline>();
    ASSERT_EQ(spline.ControlPointCount(), 4);
    ExpectNear(spline.GetPoint(0), {1, 0, 0}, "first");
    ExpectNear(spline.GetPoint(1), {4, 0, 0}, "last");
    EXPECT_EQ(spline.GetControlPointMode(0), Mode::Free);
}

}  // namespace
