/*
 * Fixes the rotation conventions and checks the hard cases: gimbal lock, opposite vectors, zero
 * input and tiny angles. Rotations are mostly compared by the angle between them, because a
 * quaternion and its negation describe the same rotation and different Euler triples can too.
 * Directions are compared by rotating a basis vector and looking at where it lands. The two
 * assertion helpers carry both operands into the failure message, and the tests are otherwise
 * independent.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "print_helpers.h"

#include <cmath>

using namespace engine;

namespace {

::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    // The angle ignores the overall sign of either quaternion, which a comparison of components
    // would not.
    const float angle = Quaternion::Angle(a, b);
    // A NaN angle makes this comparison false, so a broken rotation is reported as a failure.
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y
                                         << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", "
                                         << b.z << ", " << b.w << ")";
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    // Compares the vectors themselves, so callers normalise first where only direction matters.
    if (ApproxEqual(a, b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST(Quaternion, EulerConventionAndOrder) {
    const struct {
        Vector3 euler, input, expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},   // yaw turns Forward towards Right
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},    // positive pitch looks down
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},        // positive roll lifts Right
        // Z, then X, then Y: Right is untouched by X and yawed onto Back.
        {{90, 90, 0}, Vector3::Right(), Vector3::Back()},
        // Z rolls Forward nowhere, X pitches it down, Y leaves Down alone.
        {{90, 90, 90}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    // The rightmost factor acts first: roll 10 about Forward, then pitch 20 about Right, then yaw
    // 30 about Up. Euler takes the same angles in x, y, z order, hence (20, 30, 10).
    const Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(20, Vector3::Right()) *
                                Quaternion::AngleAxis(10, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 10), composed, 1e-3f));
}

TEST(Quaternion, EulerRoundTripsIncludingGimbalLock) {
    // Several pitches sit on or just beside 90 and -90, where yaw and roll turn about the same
    // axis and cannot be told apart.
    const Vector3 cases[] = {
        {0, 0, 0},        {30, 45, 60},      {-30, 200, -75},   {89.9f, 10, 20},   {90, 0, 0},
        {90, 30, 0},      {90, 30, 40},      {-90, 45, 10},     {270, 120, 300},   {89.999f, 60, -60},
        {-89.99f, -170, 5}, {180, 0, 0},     {45, 180, 180},    {359.5f, 0.5f, 0}, {0.001f, 0.002f, 0.003f},
    };
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        // Negative angles come back wrapped, so -30 reads as 330; 360 itself is excluded.
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // The angles may differ from the input as long as the rotation matches: (180, 0, 0) is the
        // same rotation as (0, 180, 180).
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.01f)) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Quaternion, EulerRoundTripSweepsAroundTheLock) {
    // 14 pitches, 4 yaws and 4 rolls give 224 combinations, approaching the lock from both sides
    // in steps down to 0.0001 degrees. This guards the switch between the ordinary and the locked
    // extraction against a jump.
    const float pitches[] = {-90.1f, -90.0f, -89.9999f, -89.999f, -89.99f, -89.9f, 89.9f,
                             89.99f, 89.999f, 89.9999f, 90.0f,  90.0001f, 90.01f, 270.0f};
    const float yaws[] = {0.0f, 37.0f, 180.0f, -123.0f};
    const float rolls[] = {0.0f, 15.0f, -170.0f, 90.0f};
    for (float x : pitches) {
        for (float y : yaws) {
            for (float z : rolls) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 back = q.EulerAngles();
                EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.01f)) << x << "," << y << "," << z;
                // Pitch itself survives, folded into [-90, 90] (past 90 the
                // same rotation reads as a smaller pitch with y and z flipped).
                float pitch = Mathf::DeltaAngle(0.0f, x);
                // For x = 90.01 this gives 89.99; for x = -90.1 the next line gives -89.9. An
                // input of 270 has already become -90 and stays there.
                if (pitch > 90.0f) pitch = 180.0f - pitch;
                if (pitch < -90.0f) pitch = -180.0f - pitch;
                // DeltaAngle is used because back.x lies in [0, 360) while pitch is signed: 270
                // and -90 must count as equal.
                EXPECT_NEAR(Mathf::DeltaAngle(back.x, pitch), 0.0f, 1e-3f) << x << "," << y << "," << z;
            }
        }
    }
}

TEST(Quaternion, EulerAnglesAreCanonical) {
    // At the lock only one combination of yaw and roll can be recovered, and roll is set to 0.
    // Looking straight down it is the difference, 30 - 20 = 10; looking straight up it is the sum,
    // 30 + 20 = 50.
    const struct {
        Vector3 in, out;
    } cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 400}, {0, 0, 40}},
        {{90, 30, 0}, {90, 30, 0}},
        // At the lock the heading all goes to y.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-3f)) << c.in.x << "," << c.in.y << ","
                                                                               << c.in.z;
    }
}

TEST(Quaternion, LookRotation) {
    // Each direction has some horizontal part, even the nearly vertical last one, so the cross
    // product with world up below has a direction to normalise.
    const Vector3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, 0.5f, 3}, {0, -1, 0.001f}};
    for (const Vector3& f : forwards) {
        const Quaternion q = Quaternion::LookRotation(f);
        EXPECT_TRUE(Near(q * Vector3::Forward(), f.Normalised()));
        // Up stays in the plane of world up and forward, on its upper side.
        const Vector3 up = q * Vector3::Up();
        // The cross product is the sideways axis; an up vector at right angles to it has no roll.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::Up(), f).Normalised()), 0.0f, 1e-4f);
        EXPECT_GE(up.y, -1e-4f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // A zero vector gives no direction to face, so the result is identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Facing Right is a yaw of 90 degrees, which carries the old Right round to Back.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Right()) * Vector3::Right(), Vector3::Back()));
    // Custom up: looking forward with up = Right rolls the frame.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Up(), Vector3::Right()));
    // Up parallel to forward still gives a rotation that faces forward.
    const Quaternion straightUp = Quaternion::LookRotation(Vector3::Up());
    EXPECT_TRUE(Near(straightUp * Vector3::Forward(), Vector3::Up()));
    EXPECT_NEAR(Quaternion::Dot(straightUp, straightUp), 1.0f, 1e-5f);
}

TEST(Quaternion, FromToRotationAndAngleAxis) {
    // For opposite vectors the cross product vanishes and many half-turn axes would do. The test
    // therefore checks only where from lands, not which axis was taken.
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {Vector3{1, 2, 3}, Vector3{-3, 0.5f, 2}},
        {Vector3::Up(), Vector3::Down()},
        {Vector3::Right(), Vector3::Left() * 4.0f},
        {Vector3::Forward(), Vector3::Forward()},
    };
    for (const auto& c : cases) {
        // Only direction counts, so the target of length 4 is normalised before comparing.
        EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalised(), c.to.Normalised()));
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());

    float degrees = 0;
    Vector3 axis;
    // The axis is given with length 2 and must be normalised, or the quaternion would not be a
    // unit one.
    Quaternion::AngleAxis(120.0f, Vector3{0, 2, 0}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 120.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::Up()));
    // No rotation means no particular axis; the caller gets angle 0 and an axis that must not be
    // NaN.
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_TRUE(std::isfinite(axis.x));
    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, InverseAndAngle) {
    const Quaternion q = Quaternion::Euler(10, 70, -30);
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity(), 1e-3f));
    EXPECT_TRUE(Near(q.Inverse() * (q * Vector3{1, 2, 3}), Vector3{1, 2, 3}));
    // At 0.05 degrees the quaternion dot product is only about 1e-7 below 1, close to float
    // resolution. A plain arccosine of it would miss this tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.05f, 0)), 0.05f, 1e-3f);
    // The result is the shorter way round: 270 degrees of yaw is 90 the other way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
    // q and -q are one rotation.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // A zero quaternion has no length to divide by, so both calls fall back to identity.
    EXPECT_EQ((Quaternion{0, 0, 0, 0}.Normalised()), Quaternion::Identity());
    EXPECT_EQ((Quaternion{0, 0, 0, 0}.Inverse()), Quaternion::Identity());
}

TEST(Quaternion, InterpolationEndpointsAndShortestPath) {
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 100, 0);
    // -b is the same rotation as b; blends must still take the 90 degree way.
    const Quaternion bFlipped{-b.x, -b.y, -b.z, -b.w};
    using Fn = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    // Both blends share one signature, so the same checks run on each of them.
    const Fn blends[] = {&Quaternion::Slerp, &Quaternion::Nlerp};
    for (Fn blend : blends) {
        for (const Quaternion& target : {b, bFlipped}) {
            EXPECT_TRUE(SameRotation(blend(a, target, 0.0f), a, 1e-3f));
            EXPECT_TRUE(SameRotation(blend(a, target, 1.0f), b, 1e-3f));
            // Halfway, the two methods agree: 10 + 90 / 2 = 55. Elsewhere Nlerp runs at an uneven
            // rate, so the quarter-way check below is for Slerp only.
            EXPECT_TRUE(SameRotation(blend(a, target, 0.5f), Quaternion::Euler(0, 55, 0), 1e-2f));
            EXPECT_TRUE(SameRotation(blend(a, target, -1.0f), a, 1e-3f));  // clamped
            EXPECT_TRUE(SameRotation(blend(a, target, 2.0f), b, 1e-3f));
        }
    }
    // Slerp moves at an even rate; Unclamped extrapolates.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-2f);
    // One and a half times the 90 degree arc is 135, added to the starting 10.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 145, 0), 1e-2f));
    // Nearly identical inputs do not divide by a vanishing sine.
    const Quaternion c = Quaternion::Euler(0, 10.001f, 0);
    const Quaternion m = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(m.w));
    // The ends are 0.001 degrees apart, so any point between them lies well within the tolerance
    // of a.
    EXPECT_TRUE(SameRotation(m, a, 1e-2f));
}

TEST(Quaternion, RotateTowardsNeverOvershoots) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    const struct {
        float maxDegrees, expectedAngleFromStart;
    } cases[] = {{10, 10}, {45, 45}, {89.9f, 89.9f}, {90, 90}, {500, 90}};
    for (const auto& c : cases) {
        const Quaternion r = Quaternion::RotateTowards(from, to, c.maxDegrees);
        // Checking the angle to both ends pins the result to the arc: for a step of 10 it is 10
        // from the start and 80 from the target.
        EXPECT_NEAR(Quaternion::Angle(from, r), c.expectedAngleFromStart, 1e-2f) << c.maxDegrees;
        EXPECT_NEAR(Quaternion::Angle(r, to), 90.0f - c.expectedAngleFromStart, 1e-2f) << c.maxDegrees;
    }
    // A step larger than the gap must return the target without blending error.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 500.0f), to);
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 1.0f), to);
    // Stepping repeatedly lands exactly on the target and stays there.
    Quaternion q = from;
    // Twelve steps of 7 reach 84 degrees, the thirteenth covers the last 6, and the remaining
    // seven must not move it.
    for (int i = 0; i < 20; ++i) q = Quaternion::RotateTowards(q, to, 7.0f);
    EXPECT_EQ(q, to);
}

}  // namespace
