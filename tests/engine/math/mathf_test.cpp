/*
 * Exercises the scalar helpers at the places where they tend to break: angle wrap-around,
 * zero-length ranges, halves, NaN and values too large for an int. Most checks are single calls
 * with known answers. SmoothDamp is the exception, as it carries its velocity from call to call
 * through a reference and so is run as a simulation.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include "print_helpers.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace {

// Angles are in degrees; delta is the signed turn from current to target.
struct AngleCase {
    float current;
    float target;
    float delta;
};

TEST(Mathf, DeltaAngleTakesTheShortWayRound) {
    // An exact half turn is reported as +180 whichever way it was written: -540 is two full turns
    // short of 180.
    const AngleCase cases[] = {
        {0, 90, 90},     {0, 270, -90},  {350, 10, 20},  {10, 350, -20},
        {0, 180, 180},   {720, 45, 45},  {-30, 30, 60},  {0, -540, 180},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
}

TEST(Mathf, AngleHelpersWrap) {
    // The blend adds to the start angle without wrapping the result: 350 + 20 * 0.5 = 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // Once the step covers the remaining 20 degrees, the target is returned as given, so 10 and
    // not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, RepeatAndPingPongStayInRange) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
    // Negative input wraps upwards into the range, where std::fmod would give -0.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3.0f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
    // A tiny negative value must not come back as `length` itself.
    EXPECT_LT(Mathf::Repeat(-1e-9f, 360.0f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(0.5f, 2.0f), 0.5f);
    // The period is twice the length: 3 is 1 past the turning point at 2, so it has come back to
    // 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 2.0f), 0.0f);
}

TEST(Mathf, InterpolationEdges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // no division by zero
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 5.0f), -1.0f);
}

TEST(Mathf, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero; a test of the sign bit would give -1 here.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, RoundingHalvesToEvenAndSaturates) {
    const struct {
        float v;
        int round, floor, ceil;
    } cases[] = {
        {2.5f, 2, 2, 3}, {3.5f, 4, 3, 4}, {-2.5f, -2, -3, -2}, {-0.4f, 0, -1, 0}, {1.6f, 2, 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    // Converting an out-of-range float or NaN to int is undefined in C++, so these inputs need
    // defined results: the nearest limit, or 0 for NaN.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the operands: a difference of 0.05 passes at 100000, yet 1e-4 fails
    // next to zero.
    EXPECT_TRUE(Mathf::Approximately(100000.0f, 100000.05f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-4f));
}

TEST(Mathf, SmoothDampArrivesWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    // 600 steps of 1/60 s simulate ten seconds, far longer than the 0.3 s smoothing time. The same
    // velocity variable must be passed each time, or the motion would restart from rest.
    for (int i = 0; i < 600; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // Speed cap: after one step the value cannot have moved faster than it.
    float v2 = 0.0f;
    const float capped = Mathf::SmoothDamp(0.0f, 100.0f, v2, 0.1f, 0.1f, 5.0f);
    EXPECT_LE(capped, 5.0f * 0.1f + 1e-4f);
    // A zero step changes nothing and does not divide by zero.
    float v3 = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 5.0f, v3, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(v3, 1.0f);
}


TEST(Mathf, MixedArgumentsUseTheirCommonType) {
    // Written the way tuning code writes it: float value, integer limits.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    // If the integer limits set the type, 0.5 would be truncated to 0.
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Max(2, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Min(-1, 0.5f), -1.0f);
    // NaN passes through the clamp, unlike the integer conversions, which turn it into 0.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
