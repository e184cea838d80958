/*
 * Checks AnimationCurve from three sides: what Evaluate returns on, between and outside the keys,
 * how keys stay ordered as they are added and removed, and how the JSON form is read and written.
 * Curves come from factory calls, from key lists (time, value, in tangent, out tangent) or from
 * JSON text, and are then sampled or compared whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_curve.h"

namespace {

using engine::AnimationCurve;
using engine::CurveWrapMode;
using engine::Keyframe;

struct EvalCase {
    const char* label;
    AnimationCurve curve;
    float time;
    float expected;
};

// Takes the curve by value, so the const ramp shared by several rows keeps its own wrap modes.
AnimationCurve Wrapped(AnimationCurve c, CurveWrapMode pre, CurveWrapMode post) {
    c.SetPreWrapMode(pre);
    c.SetPostWrapMode(post);
    return c;
}

TEST(AnimationCurve, EvaluatesKeysSegmentsAndWrapModes) {
    const AnimationCurve ramp = AnimationCurve::Linear(0, 0, 2, 4);  // slope 2
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Hermite with tangents: from (0,0) leaving at slope 3 into (1,1) arriving at slope 0.
    const AnimationCurve shaped({{0, 0, 0, 3}, {1, 1, 0, 0}});
    const AnimationCurve stepped({{0, 5, 0, std::numeric_limits<float>::infinity()}, {1, 9, 0, 0}});
    const AnimationCurve three({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}});
    // Times outside the keys are folded back into the span first. On ramp, looping takes 2.5 to
    // 0.5, giving 1, and -0.5 to 1.5, giving 3; ping-pong mirrors, so 2.5 becomes 1.5, giving 3.
    // The ease quarter is 3t² - 2t³ at 0.25: 0.1875 - 0.03125 = 0.15625.
    const EvalCase cases[] = {
        {"empty curve", AnimationCurve(), 3, 0},
        {"single key anywhere", AnimationCurve({{2, 7, 0, 0}}), -5, 7},
        {"linear on a key", ramp, 2, 4},
        {"linear inside", ramp, 0.5f, 1},
        {"ease midpoint", ease, 0.5f, 0.5f},
        {"ease quarter is slow", ease, 0.25f, 0.15625f},
        {"tangents shape the segment", shaped, 0.5f, 0.875f},
        {"infinite tangent steps", stepped, 0.99f, 5},
        {"middle key", three, 1, 10},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.4f, 3},
        {"clamp before", ramp, -1, 0},
        {"clamp after", ramp, 9, 4},
        {"loop after", Wrapped(ramp, CurveWrapMode::Clamp, CurveWrapMode::Loop), 2.5f, 1},
        {"loop before", Wrapped(ramp, CurveWrapMode::Loop, CurveWrapMode::Clamp), -0.5f, 3},
        {"ping-pong after, going back", Wrapped(ramp, CurveWrapMode::Clamp, CurveWrapMode::PingPong), 2.5f, 3},
        {"ping-pong after, second pass forward", Wrapped(ramp, CurveWrapMode::Clamp, CurveWrapMode::PingPong), 4.5f, 1},
        {"ping-pong before", Wrapped(ramp, CurveWrapMode::PingPong, CurveWrapMode::Clamp), -0.5f, 1},
        {"loop on an offset span", Wrapped(AnimationCurve::Linear(1, 0, 3, 2), CurveWrapMode::Clamp, CurveWrapMode::Loop), 3.5f, 0.5f},
    };
    for (const EvalCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.label;
}

TEST(AnimationCurve, KeysStayOrderedAndRemovalIsBoundsChecked) {
    AnimationCurve c;
    // AddKey returns the index the key lands on: time 0 goes in front of time 2, and time 1 then
    // goes between them.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c.Keys()[2].value, 20);
    c.RemoveKey(-1);
    c.RemoveKey(3);
    EXPECT_EQ(c.Length(), 3);
    c.RemoveKey(1);
    EXPECT_EQ(c.Length(), 2);
    // Two keys on one time: the segment between them has no width and must
    // not divide by it.
    AnimationCurve jump({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    // On the doubled time itself a finite result is enough; past it, the second of the two keys
    // rules, so 1.5 gives 5.
    EXPECT_TRUE(std::isfinite(jump.Evaluate(1)));
    EXPECT_NEAR(jump.Evaluate(1.5f), 5, 1e-5f);
}

TEST(AnimationCurve, ReadsContentForm) {
    // Bare keys get straight-line tangents, so the curve is a polyline.
    auto polyline = AnimationCurve::FromJson(nlohmann::json::parse(R"([
        {"time": 0, "value": 0}, {"time": 1, "value": 2}, {"time": 3, "value": 0}])"));
    ASSERT_TRUE(polyline);
    EXPECT_NEAR(polyline->Evaluate(0.5f), 1, 1e-5f);
    EXPECT_NEAR(polyline->Evaluate(2), 1, 1e-5f);

    auto full = AnimationCurve::FromJson(nlohmann::json::parse(R"({
        "keys": [{"time": 1, "value": 1, "inTangent": 0, "outTangent": "infinity"},
                 {"time": 0, "value": 0, "outTangent": 0}],
        "preWrapMode": "pingPong", "postWrapMode": "loop"})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Keys()[0].time, 0);  // sorted
    EXPECT_EQ(full->PreWrapMode(), CurveWrapMode::PingPong);
    EXPECT_EQ(full->PostWrapMode(), CurveWrapMode::Loop);
    // The infinite tangent is part of this round trip: it has to come back from its JSON form
    // equal.
    auto again = AnimationCurve::FromJson(full->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *full);

    const char* bad[] = {
        R"(42)",
        R"({"keys": 3})",
        R"([{"time": 0}])",
        R"([{"time": "0", "value": 1}])",
        R"([{"time": 0, "value": 1, "inTangent": true}])",
        R"({"keys": [], "postWrapMode": "bounce"})",
        R"([{"time": 1e999, "value": 1}])",
    };
    for (const char* text : bad) {
        std::string error;
        // Parsing with exceptions off turns text the parser itself refuses into a discarded value,
        // so FromJson has to reject that as well.
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(text, nullptr, false), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
