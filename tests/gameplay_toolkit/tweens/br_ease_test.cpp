/*
 * Checks the easing functions that BREase returns for a type or for an animation curve, and how a
 * type is read from and written to content. A table of sample points pins the shape of the curves,
 * and a loop over the enumeration pins their ends. Further tests cover input beyond the range of
 * the circular curves, the lifetime of an animation curve behind its easing function, and the
 * names and numbers used in JSON. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay_toolkit/tweens/br_ease.h"

using BRGameplay::BREase;

namespace {

// One sample: the curve of this type at x should give expected, within the tolerance of the test
// that walks the table.
struct EaseCase {
    BREase::Type type;
    float x;
    float expected;
};

// Reference values worked out by hand from the curve definitions (not from
// the code), at points where the formula's branch matters.
const EaseCase CASES[] = {
    {BREase::LINEAR, 0.3f, 0.3f},
    {BREase::IN_SINE, 0.5f, 0.29289322f},
    {BREase::OUT_SINE, 0.5f, 0.70710678f},
    {BREase::IN_OUT_SINE, 0.25f, 0.14644661f},
    {BREase::IN_BACK, 0.5f, -0.0876975f},
    {BREase::OUT_BACK, 0.5f, 1.0876975f},
    {BREase::IN_OUT_BACK, 0.25f, -0.09968184f},
    {BREase::IN_OUT_BACK, 0.75f, 1.09968184f},
    {BREase::IN_QUAD, 0.5f, 0.25f},
    {BREase::OUT_QUAD, 0.5f, 0.75f},
    {BREase::IN_OUT_QUAD, 0.25f, 0.125f},
    {BREase::IN_OUT_QUAD, 0.75f, 0.875f},
    {BREase::IN_CUBIC, 0.5f, 0.125f},
    {BREase::OUT_CUBIC, 0.5f, 0.875f},
    {BREase::IN_OUT_CUBIC, 0.25f, 0.0625f},
    {BREase::IN_OUT_CUBIC, 0.75f, 0.9375f},
    {BREase::IN_QUART, 0.5f, 0.0625f},
    {BREase::OUT_QUART, 0.5f, 0.9375f},
    {BREase::IN_OUT_QUART, 0.25f, 0.03125f},
    {BREase::IN_OUT_QUART, 0.75f, 0.96875f},
    {BREase::IN_QUINT, 0.5f, 0.03125f},
    {BREase::OUT_QUINT, 0.5f, 0.96875f},
    {BREase::IN_OUT_QUINT, 0.25f, 0.015625f},
    {BREase::IN_OUT_QUINT, 0.75f, 0.984375f},
    {BREase::IN_EXPO, 0.5f, 0.03125f},
    {BREase::OUT_EXPO, 0.5f, 0.96875f},
    {BREase::IN_OUT_EXPO, 0.25f, 0.015625f},
    {BREase::IN_OUT_EXPO, 0.75f, 0.984375f},
    {BREase::IN_CIRC, 0.6f, 0.2f},
    {BREase::OUT_CIRC, 0.4f, 0.8f},
    {BREase::IN_OUT_CIRC, 0.3f, 0.1f},
    {BREase::IN_OUT_CIRC, 0.7f, 0.9f},
    {BREase::IN_ELASTIC, 0.5f, -0.015625f},
    {BREase::OUT_ELASTIC, 0.5f, 1.015625f},
    {BREase::IN_OUT_ELASTIC, 0.25f, 0.01196944f},
    {BREase::IN_OUT_ELASTIC, 0.75f, 0.98803056f},
    {BREase::IN_BOUNCE, 0.5f, 0.234375f},
    {BREase::OUT_BOUNCE, 0.2f, 0.3025f},      // first arc
    {BREase::OUT_BOUNCE, 0.5f, 0.765625f},    // second
    {BREase::OUT_BOUNCE, 0.8f, 0.94f},        // third
    {BREase::OUT_BOUNCE, 0.95f, 0.98453125f}, // last
    {BREase::IN_OUT_BOUNCE, 0.25f, 0.1171875f},
    {BREase::IN_OUT_BOUNCE, 0.75f, 0.8828125f},
    {BREase::NONE, 0.3f, 0.3f},
    // Values outside the enumeration fall back to linear, also off [0, 1].
    {static_cast<BREase::Type>(-1), 0.3f, 0.3f},
    {static_cast<BREase::Type>(32), 1.7f, 1.7f},
    {static_cast<BREase::Type>(1000), -0.4f, -0.4f},
};

TEST(BREase, CurvesMatchReferenceValues) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " at " << c.x);
        // The tolerance leaves room for float rounding and for table values cut to about eight
        // digits. For example, IN_CIRC at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
        EXPECT_NEAR(BREase::GetEase(c.type)(c.x), c.expected, 2e-6f);
    }
    // 1 - 2^-5 = 0.96875 has an exact float form, so this point is compared without a tolerance.
    EXPECT_EQ(BREase::GetEase(BREase::OUT_EXPO)(0.5f), 0.96875f);
}

TEST(BREase, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop relies on the enumeration running without gaps from LINEAR to NONE; a type added
    // after NONE would not be covered.
    for (int t = BREase::LINEAR; t <= BREase::NONE; ++t) {
        SCOPED_TRACE(testing::Message() << "type " << t);
        auto ease = BREase::GetEase(static_cast<BREase::Type>(t));
        EXPECT_NEAR(ease(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ease(1.0f), 1.0f, 1e-6f);
    }
    // The Expo and Elastic curves end exactly, through their special cases.
    for (auto t : {BREase::IN_EXPO, BREase::OUT_EXPO, BREase::IN_OUT_EXPO, BREase::IN_ELASTIC, BREase::OUT_ELASTIC,
                   BREase::IN_OUT_ELASTIC}) {
        // The plain IN_EXPO formula gives 2^-10, about 0.00098, at 0, so a curve that has to start
        // at exactly 0 needs a case of its own.
        EXPECT_EQ(BREase::GetEase(t)(0.0f), 0.0f);
        EXPECT_EQ(BREase::GetEase(t)(1.0f), 1.0f);
    }
}

TEST(BREase, CircCurvesAreUndefinedPastOne) {
    // The input is not clamped: 1 - 1.25 * 1.25 is negative, and its square root is NaN. OUT_CIRC
    // measures from 1, so its root turns negative past 2, which is why the next line uses 2.5.
    EXPECT_TRUE(std::isnan(BREase::EaseInCirc(1.25f)));
    EXPECT_TRUE(std::isnan(BREase::GetEase(BREase::OUT_CIRC)(2.5f)));
}

}  // namespace

#include "engine/animation/animation_curve.h"

namespace {

TEST(BREase, AnimationCurveEaseEvaluatesACopyOfTheCurve) {
    // A null curve gives the linear ease, which returns its input unchanged. The cast gives the
    // null pointer the curve's type.
    EXPECT_EQ(BREase::GetEase(static_cast<const engine::AnimationCurve*>(nullptr))(0.37f), 0.37f);

    // Rises to 2 at half-way and holds it past the end (clamp wrap).
    auto curve = std::make_unique<engine::AnimationCurve>(engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 2.0f));
    BREase::EaseFunction ease = BREase::GetEase(curve.get());
    // The curve is destroyed before the first call, so the function must hold its own copy; a kept
    // pointer would dangle here.
    curve.reset();
    // The line climbs 2 over 0.5, a slope of 4, so 0.25 gives 1. The 2 expected at 0.9 shows that
    // results are not limited to 1.
    EXPECT_NEAR(ease(0.25f), 1.0f, 1e-5f);
    EXPECT_NEAR(ease(0.9f), 2.0f, 1e-5f);
}

}  // namespace

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"

namespace {

TEST(BREase, ContentNamesEasesOrNumbersThem) {
    // One Reflect serves both reading and writing. The fields start as NONE, so a field the reader
    // skipped would fail the checks below.
    struct Holder {
        BREase::Type m_ease = BREase::NONE;
        BREase::Type m_other = BREase::NONE;
        void Reflect(engine::Fields& f) {
            f("m_ease", m_ease);
            f("m_other", m_other);
        }
    } holder;
    // An ease may be given by name or by number. The numbers make the enumeration's order part of
    // the content format: a type inserted before IN_CIRC would change what 22 means.
    const nlohmann::json in = {{"m_ease", "OUT_EXPO"}, {"m_other", 22}};
    std::vector<std::string> errors;
    auto reader = engine::Fields::Reader(in, errors);
    holder.Reflect(reader);
    EXPECT_TRUE(reader.Finish());
    EXPECT_EQ(holder.m_ease, BREase::OUT_EXPO);
    EXPECT_EQ(holder.m_other, BREase::IN_CIRC);

    nlohmann::json out;
    auto writer = engine::Fields::Writer(out, errors);
    holder.Reflect(writer);
    // The writer puts out the name, not the number. Reader and writer share one error list, so the
    // last check covers both directions.
    EXPECT_EQ(out["m_ease"], "OUT_EXPO");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
