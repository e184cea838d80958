/*
 * Pins the exact numbers that a seed gives and checks the bounds, evenness and geometry of the
 * draws made from them. The tests with many draws use fixed seeds, so they see the same sequence
 * on each run and do not fail by chance. Only the last test touches the shared generator, and it
 * seeds it first.
 */
#include "engine/platform/random.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Random, SequenceIsFixedForASeed) {
    // Pinned outputs: a change here breaks replays recorded with --seed on
    // any platform, so it must be deliberate.
    Random random(42);
    EXPECT_EQ(random.NextU32(), 0xc2f57bd6u);
    EXPECT_EQ(random.NextU32(), 0x6b07c4a9u);
    EXPECT_EQ(random.NextU32(), 0x72b7b29bu);
    EXPECT_EQ(random.NextU32(), 0x44215383u);
    random.Seed(42);
    // The result fits scaling the first draw to the span: 0xc2f57bd6 / 2^32 is about 0.761558,
    // times 999000 gives 760796.7, and cut to a whole number plus 1000 that is 761796.
    EXPECT_EQ(random.Range(1000, 1000000), 761796);  // from 0xc2f57bd6
    EXPECT_EQ(random.SeedValue(), 42u);

    Random a(7);
    Random b(7);
    Random c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float va = a.Value();
        EXPECT_EQ(va, b.Value());
        // Single draws of two seeds may agree, so one difference in 100 is enough.
        differs = differs || va != c.Value();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeIsHalfOpenAndEven) {
    Random random(1);
    struct Case {
        int a, b;
    };
    // The span from INT_MIN to INT_MAX is 2^32 - 1, too large for an int. The narrow cases sit at
    // the ends: {0, 1} can only give 0.
    for (const Case c : {Case{0, 1}, Case{-3, 4}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 2, INT_MAX},
                         Case{INT_MIN, INT_MIN + 1}}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
        }
    }
    // An empty or reversed range gives back its first bound.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);

    // Ten buckets of 100,000 draws: each within 3% of its share.
    int counts[10] = {};
    for (int i = 0; i < 100000; ++i) {
        ++counts[random.Range(0, 10)];
    }
    for (const int count : counts) {
        EXPECT_NEAR(count, 10000, 300);
    }
}

TEST(Random, FloatRangesStayInsideAndSpanTheRange) {
    Random random(3);
    // Both start outside 0 to 1, so the first draw replaces them.
    float low = 2;
    float high = -1;
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        // Unlike the integer range, the float range may reach its upper end.
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_NEAR(sum / 100000, 0.5, 0.005);

    struct Case {
        float a, b;
    };
    // Bounds may come in either order. For the widest case b - a would be 6.8e38, beyond the
    // largest float, and in the narrowest only a few floats lie between the ends, so rounding
    // could step outside.
    for (const Case c : {Case{-2.5f, 7.0f}, Case{7.0f, -2.5f}, Case{1.0f, 1.0f}, Case{-3.4e38f, 3.4e38f},
                         Case{0.1f, 0.1000001f}}) {
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_GE(v, std::min(c.a, c.b));
            ASSERT_LE(v, std::max(c.a, c.b));
        }
    }
}

TEST(Random, GeometricDraws) {
    Random random(11);
    double sumX = 0;
    double sumY = 0;
    double sumZ = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3 in = random.InsideUnitSphere();
        ASSERT_LE(in.x * in.x + in.y * in.y + in.z * in.z, 1.0f);
        const Vector2 circle = random.InsideUnitCircle();
        ASSERT_LE(circle.x * circle.x + circle.y * circle.y, 1.0f);
        const Vector3 on = random.OnUnitSphere();
        ASSERT_NEAR(std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1.0f, 1e-5f);
        // Opposite directions cancel out, so each mean should be near 0.
        sumX += on.x;
        sumY += on.y;
        sumZ += on.z;
        const Quaternion q = random.RotationUniform();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    // Directions have no preferred side.
    EXPECT_NEAR(sumX / 20000, 0.0, 0.02);
    EXPECT_NEAR(sumY / 20000, 0.0, 0.02);
    EXPECT_NEAR(sumZ / 20000, 0.0, 0.02);
}

TEST(Random, ColourHsvFollowsItsRanges) {
    Random random(5);
    // The arguments are pairs of lowest and highest hue, saturation and value. Equal pairs leave
    // nothing to chance.
    const Colour red = random.ColourHSV(0, 0, 1, 1, 1, 1);
    EXPECT_NEAR(red.r, 1.0f, 1e-6f);
    EXPECT_NEAR(red.g, 0.0f, 1e-6f);
    EXPECT_NEAR(red.b, 0.0f, 1e-6f);
    EXPECT_EQ(red.a, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        const Colour grey = random.ColourHSV(0, 1, 0, 0, 0.25f, 0.75f);  // no saturation: r = g = b = value
        ASSERT_EQ(grey.r, grey.g);
        ASSERT_EQ(grey.g, grey.b);
        ASSERT_GE(grey.r, 0.25f);
        ASSERT_LE(grey.r, 0.75f);
    }
}

TEST(Random, SharedInstanceFollowsTheAppSeed) {
    Random::SeedShared(1234);
    Random expected(1234);
    // The same object must come back each time, or the loop would keep restarting the sequence.
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Random::Shared().NextU32(), expected.NextU32());
    }
}

} // namespace
} // namespace engine
