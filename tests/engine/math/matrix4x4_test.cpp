/*
 * Verifies 4x4 transforms by comparing them with independent routes to the same answer: inverses
 * against identity, products against scale, rotate and translate done by hand, and a camera view
 * against its placement. A shared table of placements feeds the inverse and composition tests.
 * Because its scales run from 0.001 to 3 and its positions up to 100, tolerances are computed from
 * the size of the values instead of being fixed.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "print_helpers.h"

using namespace engine;

namespace {

// Input for TRS and for PlaceByHand; euler is in degrees.
struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// No scale component is zero, which keeps each matrix, and each product of two, invertible as the
// tests below require.
const Placement PLACEMENTS[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 12}, {30, 45, 60}, {2, 2, 2}},
    {{100, -40, 7}, {-80, 190, 10}, {0.5f, 3, 1.5f}},
    {{0.01f, 0, 0}, {90, 0, 0}, {-1, 1, 1}},       // mirrored
    {{3, 3, 3}, {10, 20, 30}, {0.001f, 0.001f, 0.001f}},  // tiny but valid scale
};

// Largest element by magnitude, used to scale the rounding allowance.
float MaxAbs(const Matrix4x4& m) {
    float r = 0.0f;
    for (float v : m.m) r = std::fmax(r, std::fabs(v));
    return r;
}

// What a transform hierarchy does by hand: scale, rotate, then translate.
Vector3 PlaceByHand(const Placement& p, const Vector3& v) {
    // Scaling acts on the local axes, so it must come before the rotation; with an uneven scale
    // such as (0.5, 3, 1.5) the other order gives a different point.
    return Quaternion::Euler(p.euler) * Vector3::Scale(p.scale, v) + p.position;
}

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
    for (const Placement& p : PLACEMENTS) {
        const Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        Matrix4x4 inv;
        // ASSERT ends the test on failure, since inv would hold nothing worth checking.
        ASSERT_TRUE(m.TryInverse(inv));
        // Float products carry rounding proportional to the magnitudes met.
        const float eps = 1e-6f * (1.0f + MaxAbs(m) * MaxAbs(inv));
        EXPECT_TRUE(ApproxEqual(m * inv, Matrix4x4::Identity(), eps)) << ::testing::PrintToString(m * inv);
        // Matrix products do not commute, so the inverse is checked from both sides.
        EXPECT_TRUE(ApproxEqual(inv * m, Matrix4x4::Identity(), eps)) << ::testing::PrintToString(inv * m);
    }
}

TEST(Matrix4x4, MultiplyPointMatchesHandComposition) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 4}};
    for (const Placement& parent : PLACEMENTS) {
        for (const Placement& child : PLACEMENTS) {
            const Matrix4x4 pm = Matrix4x4::TRS(parent.position, Quaternion::Euler(parent.euler), parent.scale);
            const Matrix4x4 cm = Matrix4x4::TRS(child.position, Quaternion::Euler(child.euler), child.scale);
            // The right-hand matrix acts first: a point goes from child space to parent space,
            // then to world.
            const Matrix4x4 world = pm * cm;
            for (const Vector3& v : points) {
                const Vector3 expected = PlaceByHand(parent, PlaceByHand(child, v));
                const float tolerance = 1e-4f * (1.0f + expected.Length());
                EXPECT_TRUE(ApproxEqual(world.MultiplyPoint(v), expected, tolerance));
                // An affine product keeps (0, 0, 0, 1) as its bottom row, so w stays 1 and both
                // point functions must agree.
                EXPECT_TRUE(ApproxEqual(world.MultiplyPoint3x4(v), expected, tolerance));
                // Vectors ignore translation.
                EXPECT_TRUE(ApproxEqual(world.MultiplyVector(v), expected - world.MultiplyPoint3x4(Vector3::Zero()),
                                        tolerance));
                // With the tiny placement as both parent and child the scale is 1e-6 and the
                // determinant about 1e-18, yet the matrix must still invert. A fixed cut-off on
                // the determinant would reject it.
                const Matrix4x4 inv = world.Inverse();
                EXPECT_TRUE(ApproxEqual(inv.MultiplyPoint(expected), v,
                                        1e-6f * (1.0f + MaxAbs(inv) * (1.0f + expected.Length()))));
            }
        }
    }
}

TEST(Matrix4x4, DecomposesTrs) {
    const Quaternion r = Quaternion::Euler(20, 200, -35);
    const Matrix4x4 m = Matrix4x4::TRS({4, 5, 6}, r, {2, 3, 4});
    EXPECT_EQ(m.GetPosition(), (Vector3{4, 5, 6}));
    EXPECT_TRUE(ApproxEqual(m.GetScale(), Vector3{2, 3, 4}, 1e-4f));
    EXPECT_TRUE(ApproxEqual(m.GetRotation(), r, 1e-2f));
    // Rotation does not change volume, so the determinant is the product of the scales: 2 * 3 * 4.
    EXPECT_NEAR(m.Determinant(), 24.0f, 1e-3f);
    EXPECT_EQ(m(0, 3), 4.0f);  // (row, col) with translation in the last column
    EXPECT_EQ(m.Transpose()(3, 0), 4.0f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    // Each matrix flattens at least one axis, so no inverse exists.
    const Matrix4x4 singular[] = {
        Matrix4x4::Zero(),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 0, 1}),
        Matrix4x4::Scale({0, 0, 0}),
        // Flattened then turned: singular, but float rounding leaves no exact zero pivot.
        Matrix4x4::Rotate(Quaternion::Euler(10, 20, 30)) * Matrix4x4::Scale({1, 0, 1}) *
            Matrix4x4::Rotate(Quaternion::Euler(40, 50, 60)),
    };
    for (const Matrix4x4& m : singular) {
        // The two calls fail differently: Inverse returns the zero matrix, while TryInverse
        // returns false and keeps the caller's value.
        EXPECT_EQ(m.Inverse(), Matrix4x4::Zero());
        Matrix4x4 out = Matrix4x4::Identity();
        EXPECT_FALSE(m.TryInverse(out));
        EXPECT_EQ(out, Matrix4x4::Identity());  // untouched
        // The comparison is exact, so the rounding residue in the last matrix must also be judged
        // zero, relative to its elements.
        EXPECT_EQ(m.Determinant(), 0.0f);
    }
    // A general (non-affine) matrix still inverts.
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    EXPECT_TRUE(ApproxEqual(p * p.Inverse(), Matrix4x4::Identity(), 1e-4f));
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarAndDivides) {
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1.0f, 10.0f);
    // The camera looks along +z, and depth maps from near..far to -1..1.
    EXPECT_TRUE(ApproxEqual(p.MultiplyPoint({0, 0, 1}), Vector3{0, 0, -1}));
    EXPECT_TRUE(ApproxEqual(p.MultiplyPoint({0, 0, 10}), Vector3{0, 0, 1}, 1e-4f));
    // fov 90: at depth 5, y = 5 is the top edge, x = 10 the right edge (aspect 2).
    EXPECT_TRUE(ApproxEqual(ToVector2(p.MultiplyPoint({10, 5, 5})), Vector2{1, 1}, 1e-5f));
    // Point at w = 0 stays finite.
    EXPECT_TRUE(std::isfinite(p.MultiplyPoint({1, 1, 0}).x));
    // A zero aspect cannot be divided by; the fallback is identity.
    EXPECT_EQ(Matrix4x4::Perspective(60, 0.0f, 0.3f, 100), Matrix4x4::Identity());

    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0, 10);
    // Each axis maps linearly onto -1..1, so the right, bottom and far limits give (1, -1, 1).
    EXPECT_TRUE(ApproxEqual(o.MultiplyPoint({4, -2, 10}), Vector3{1, -1, 1}));
    EXPECT_TRUE(ApproxEqual(o.MultiplyPoint({0, 0, 0}), Vector3{0, 0, -1}));
}

TEST(Matrix4x4, LookAtIsTheInverseOfTheCameraPlacement) {
    const Vector3 eye{3, 4, -5};
    const Vector3 target{0, 1, 2};
    const Matrix4x4 view = Matrix4x4::LookAt(eye, target);
    // The target lies straight ahead on view +z, at its distance.
    EXPECT_TRUE(ApproxEqual(view.MultiplyPoint(target), Vector3{0, 0, Distance(eye, target)}, 1e-4f));
    EXPECT_TRUE(ApproxEqual(view.MultiplyPoint(eye), Vector3::Zero(), 1e-4f));
    // The placement takes camera space to world and the view takes world to camera space, so their
    // product cancels. Unit scale is needed for that.
    const Matrix4x4 placement = Matrix4x4::TRS(eye, Quaternion::LookRotation(target - eye), Vector3::One());
    EXPECT_TRUE(ApproxEqual(view * placement, Matrix4x4::Identity(), 1e-4f));
    // World up stays up in view space (positive y).
    EXPECT_GT(view.MultiplyVector(Vector3::Up()).y, 0.0f);
}

}  // namespace
