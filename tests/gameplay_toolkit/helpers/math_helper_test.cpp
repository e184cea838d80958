/*
 * Pins down the results of the string, colour, angle, range and vector helpers, mostly through
 * tables of inputs and expected outputs. The cases concentrate on borders: values exactly on a
 * limit, ranges of zero width, malformed text and empty candidate lists. Only the search for the
 * closest transform needs an engine, because transforms belong to scene objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/math/colour.h"
#include "engine/platform/random.h"
#include "gameplay_toolkit/helpers/math_helper.h"
#include "gameplay_toolkit/helpers/string_utils.h"

using BRGameplay::MathHelper;
using BRGameplay::StringUtils;
using engine::Colour;
using engine::Vector3;

namespace {

TEST(StringUtils, ConvertToConstCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An underscore goes in front of a capital that does not follow another capital and is not
    // first, so "valueABC" splits once and "ABCValue" not at all. White space is dropped. An
    // existing underscore is kept and does not suppress the new one, hence the double one in the
    // last case.
    for (const Case& c : {Case{"myValueName", "MY_VALUE_NAME"}, Case{"GameSettings", "GAME_SETTINGS"},
                          Case{"ABCValue", "ABCVALUE"}, Case{"valueABC", "VALUE_ABC"}, Case{"my Value", "MY_VALUE"},
                          Case{" spaced\tout ", "SPACEDOUT"}, Case{"X", "X"}, Case{"", ""}, Case{"already_Const", "ALREADY__CONST"}}) {
        EXPECT_EQ(StringUtils::ConvertToConstCase(c.in), c.out) << c.in;
    }
}

TEST(MathHelper, ColourParsingAndComparison) {
    struct Case {
        const char* hex;
        Colour expected;
    };
    // Eight digits are red, green, blue and alpha, and six leave alpha at 1. Three are doubled, so
    // 00F means 0000FF. "red" has a valid length but r is no hex digit, and a leading # is refused
    // too.
    for (const Case& c : {Case{"FF000080", {1, 0, 0, 128 / 255.0f}}, Case{"00ff00", {0, 1, 0, 1}},
                          Case{"00F", {0, 0, 1, 1}}, Case{"zz0000", Colour::Clear()}, Case{"", Colour::Clear()},
                          Case{"red", Colour::Clear()}, Case{"#FF0000", Colour::Clear()}}) {
        SCOPED_TRACE(c.hex);
        EXPECT_TRUE(engine::ApproxEqual(MathHelper::HexToColor(c.hex), c.expected));
    }
    // 0.5 x 255 = 127.5 is rounded up to 128, which is 80 in hex.
    EXPECT_EQ(MathHelper::ColorToHex({1.0f, 0.5f, 0.0f, 1.0f}), "FF8000FF");
    EXPECT_EQ(MathHelper::ColorToHex(MathHelper::HexToColor("12ABEF40")), "12ABEF40");

    EXPECT_TRUE(MathHelper::AreColoursEqual({0.5f, 0.5f, 0.5f, 1}, {0.51f, 0.49f, 0.5f, 1}));
    // Alpha takes part in the comparison: a difference of 0.03 is over the default tolerance,
    // while 0.01 above is within it.
    EXPECT_FALSE(MathHelper::AreColoursEqual({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.97f}));
    EXPECT_FALSE(MathHelper::AreColoursEqual({0, 0, 0, 1}, {0.1f, 0, 0, 1}, 0.1f));  // strictly below the tolerance

    engine::Random random(5);
    for (int i = 0; i < 100; ++i) {
        float h, s, v;
        Colour::RGBToHSV(MathHelper::MakeRandomColour(random), h, s, v);
        // The colour went to RGB and back, so the bounds get a little slack for rounding.
        EXPECT_LE(h, 0.8f + 1e-4f);
        EXPECT_GE(s, 0.5f - 1e-4f);
        EXPECT_LE(s, 0.8f + 1e-4f);
        EXPECT_GE(v, 0.8f - 1e-4f);
    }
}

TEST(MathHelper, AnglesAndRanges) {
    struct Angle {
        float in, normalised;
    };
    for (const Angle& a : {Angle{-30, 330}, Angle{720, 0}, Angle{359.5f, 359.5f}, Angle{-720.25f, 359.75f}})
        EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(a.in), a.normalised) << a.in;
    // Adding 360 to such a small negative angle rounds to exactly 360 in float, which would fall
    // outside the range [0, 360).
    const float tiny = MathHelper::NormalizeAngle(-1e-6f);
    EXPECT_TRUE(tiny >= 0.0f && tiny < 360.0f);

    struct Clamp {
        float angle, min, max, expected;
    };
    // Angles are compared around the circle, but the answer stays in the input's own turn. 350 is
    // the same as -10 and passes unchanged; 300 is 50 from -10 and 70 from 10, so it becomes 350.
    // -200 equals 160, is nearest to 90, and gives 90 - 360 = -270.
    for (const Clamp& c : {Clamp{350, -10, 10, 350}, Clamp{300, -10, 10, 350}, Clamp{30, -10, 10, 10},
                           Clamp{5, -10, 10, 5}, Clamp{-200, 0, 90, -270}})
        EXPECT_FLOAT_EQ(MathHelper::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;

    // The arguments are points, not directions: the angle is that of the line from the first to
    // the second, signed and in degrees.
    EXPECT_FLOAT_EQ(MathHelper::AngleBetween({0, 0}, {0, -1}), -90.0f);
    EXPECT_FLOAT_EQ(MathHelper::AngleBetween({1, 1}, {2, 2}), 45.0f);

    // Ties round up.
    EXPECT_NEAR(MathHelper::RoundRotation2D(engine::Quaternion::Euler(0, 0, 45), 90).EulerAngles().z, 90.0f, 1e-3f);
    // 40 / 15 is about 2.67, so the nearest step is the third, at 45.
    EXPECT_NEAR(MathHelper::RoundRotation2D(engine::Quaternion::Euler(0, 0, 40), 15).EulerAngles().z, 45.0f, 1e-3f);

    // Empty ranges give an end of the output range, never NaN or infinity.
    EXPECT_FLOAT_EQ(MathHelper::KeyInterpolate(5, 2, 2, 10, 20), 20.0f);
    // With an empty input range a value below it gives the start of the output range, and the 5
    // above it gives the end.
    EXPECT_FLOAT_EQ(MathHelper::KeyInterpolate(1, 2, 2, 10, 20), 10.0f);
    EXPECT_FLOAT_EQ(MathHelper::KeyInterpolate(3, 2, 4, 10, 20), 15.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(1, 3, 3, 7, 9), 7.0f);
    // 12 is first limited to 10, which maps to the end of an output range that runs downwards.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(12, 0, 10, 100, 0), 0.0f);
    EXPECT_FLOAT_EQ(MathHelper::Remap(5, 0, 10, -1, 1), 0.0f);

    EXPECT_EQ(MathHelper::LongPower(2, 10), 1024);
    EXPECT_EQ(MathHelper::LongPower(-3, 3), -27);
    EXPECT_EQ(MathHelper::LongPower(7, 0), 1);
    EXPECT_EQ(MathHelper::LongPower(2, 64), 0);  // wraps without undefined behaviour
}

TEST(MathHelper, ClosestAndCircles) {
    engine::Engine engine;
    engine::Transform& a = engine.CreateObject("a").GetTransform();
    engine::Transform& b = engine.CreateObject("b").GetTransform();
    a.SetPosition({3, 0, 0});
    b.SetPosition({0, 0, 3});  // as near as a: the first one wins
    // Null entries in the candidate list are skipped.
    EXPECT_EQ(MathHelper::GetClosest(Vector3::Zero(), {nullptr, &a, &b}), &a);
    EXPECT_EQ(MathHelper::GetClosest(Vector3::Zero(), {&a, &b}, 3.0f), nullptr);  // strictly closer only
    EXPECT_EQ(MathHelper::GetClosest(Vector3{0, 0, 2.9f}, {&a, &b}, 3.0f), &b);

    EXPECT_EQ(MathHelper::GetClosest(Vector3::Zero(), std::vector<Vector3>{{2, 0, 0}, {0, -1, 0}}), (Vector3{0, -1, 0}));
    // With no points to choose from the answer is an infinite vector, so callers must test for it
    // before using the position.
    EXPECT_TRUE(std::isinf(MathHelper::GetClosest(Vector3::Zero(), std::vector<Vector3>{}).x));

    const float halfPi = 1.5707964f;
    // The circle has radius 1 in the xz plane: x = 1 + cos and z = 1 + sin of the angle in
    // radians. The centre's height of 5 is not carried over; y comes back as 0.
    const Vector3 p = MathHelper::PointOnCircle3D({1, 5, 1}, halfPi);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.z, 2.0f, 1e-6f);
    EXPECT_NEAR(MathHelper::AngleOnCircle3D({1, 5, 1}, p), halfPi, 1e-6f);
    const Vector3 turned = MathHelper::RotateDirectionByAngle(Vector3::Right(), 90);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Two equal points have no direction, and the result is zero instead of a division by zero.
    EXPECT_EQ(MathHelper::DirectionTo({1, 1, 1}, {1, 1, 1}), Vector3::Zero());
    EXPECT_FLOAT_EQ(MathHelper::LimitMagnitude({3, 4, 0}, 2.5f).Length(), 2.5f);
    EXPECT_EQ(MathHelper::LimitMagnitude({3, 4, 0}, 6.0f), (Vector3{3, 4, 0}));
}

}  // namespace
