// The values the tweens step through lie on their ease at the frame times
// (angles along the path each rotation tween takes), and a tween whose owner
// is disabled stops where it was, and enabling the owner again does not
// bring it back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "gameplay_toolkit/tweens/br_ease.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

using BRGameplay::BREase;
using BRGameplay::RoutineUtils;
using engine::Colour;
using engine::Vector3;

namespace {

constexpr double FRAME = 0.125;

class Owner : public engine::Component {};

struct TweenRun {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(FRAME)};
    Owner& owner = engine.CreateObject("owner").AddComponent<Owner>();
    engine::Transform& target = engine.CreateObject("target").GetTransform();
    std::vector<float> values;  // what the value callback saw, one per step
    int finished = 0;
    RoutineUtils::VectorCallback X() {
        return [this](Vector3 v) { values.push_back(v.x); };
    }
    RoutineUtils::Callback Done() {
        return [this] { ++finished; };
    }
};

constexpr float DEGREES = 180.0f / 3.14159265358979f;

// Steps of a duration tween: elapsed grows by a frame before each value
// step, and the step that passes the duration is the last.
std::vector<float> DurationSteps(float start, float span, double duration, float (*ease)(float)) {
    std::vector<float> out;
    for (int k = 1; (k - 1) * FRAME <= duration; ++k)
        out.push_back(start + span * ease(static_cast<float>(std::min(1.0, k * FRAME / duration))));
    return out;
}

// Steps of RotateTo about the y axis: while elapsed < duration, the
// normalised lerp of the two rotations at the eased progress. Its angle is
// start + 2 atan2(e sin(span/2), 1 - e + e cos(span/2)), not start + e span.
std::vector<float> RotateToSteps(float start, float span, double duration, float (*ease)(float)) {
    std::vector<float> out;
    const float half = span / 2 / DEGREES;
    for (int k = 1; (k - 1) * FRAME < duration; ++k) {
        const float e = ease(static_cast<float>(std::min(1.0, k * FRAME / duration)));
        out.push_back(start + 2 * DEGREES * std::atan2(e * std::sin(half), 1 - e + e * std::cos(half)));
    }
    return out;
}

// Steps of Rotate at `speed`: the first applies ease(0), the fraction grows
// by speed * frame, and the step that reaches 1 sets the target without a
// value step. Slerp: the angle is start + e span.
std::vector<float> RotateSteps(float start, float span, float speed, float (*ease)(float)) {
    std::vector<float> out;
    for (int k = 0; k * speed * FRAME < 1.0; ++k) out.push_back(start + span * ease(static_cast<float>(k * speed * FRAME)));
    return out;
}

TEST(TweenValues, EachTweenStepsAlongItsEase) {
    // Rotations run on a child of a parent turned 30 degrees about y, so
    // that world and local angles differ.
    struct Case {
        const char* what;
        std::function<engine::Routine(TweenRun&)> start;
        std::vector<float> steps;                 // what each value step shows
        std::function<float(TweenRun&)> reached;  // the target once finished
        float end;
    };
    const Case cases[] = {
        {"ScaleTo",
         [](TweenRun& r) {
             return RoutineUtils::ScaleTo(r.target, Vector3{1, 1, 1}, Vector3{4, 1, 1}, 1.0f, BREase::IN_QUAD,
                                          [&r](Vector3) { r.values.push_back(r.target.LocalScale().x); }, r.Done());
         },
         DurationSteps(1, 3, 1.0, BREase::EaseInQuad), [](TweenRun& r) { return r.target.LocalScale().x; }, 4},
        {"LerpVector",
         [](TweenRun& r) {
             return RoutineUtils::LerpVector(Vector3{-2, 0, 0}, Vector3{8, 0, 0}, 0.75f, r.X(), BREase::OUT_CUBIC,
                                             r.Done());
         },
         DurationSteps(-2, 10, 0.75, BREase::EaseOutCubic), [](TweenRun& r) { return r.values.back(); }, 8},
        {"LerpColour",
         [](TweenRun& r) {
             return RoutineUtils::LerpColour(Colour{0.2f, 0, 0, 1}, Colour{0.8f, 0, 0, 1}, 1.0f,
                                             [&r](Colour c) { r.values.push_back(c.r); }, BREase::IN_OUT_QUAD,
                                             r.Done());
         },
         DurationSteps(0.2f, 0.6f, 1.0, BREase::EaseInOutQuad), [](TweenRun& r) { return r.values.back(); }, 0.8f},
        {"RotateTo (world)",
         [](TweenRun& r) {
             return RoutineUtils::RotateTo(r.target, Vector3{0, 90, 0}, 0.5f, BREase::IN_QUAD,
                                           [&r](Vector3) { r.values.push_back(r.target.EulerAngles().y); }, r.Done());
         },
         RotateToSteps(30, 60, 0.5, BREase::EaseInQuad), [](TweenRun& r) { return r.target.EulerAngles().y; }, 90},
        {"RotateToLocal",
         [](TweenRun& r) {
             return RoutineUtils::RotateToLocal(r.target, Vector3{0, 90, 0}, 1.0f, BREase::OUT_QUAD,
                                                [&r](Vector3) { r.values.push_back(r.target.LocalEulerAngles().y); },
                                                r.Done());
         },
         RotateToSteps(0, 90, 1.0, BREase::EaseOutQuad), [](TweenRun& r) { return r.target.LocalEulerAngles().y; },
         90},
        {"Rotate at 2 per second",
         [](TweenRun& r) {
             return RoutineUtils::Rotate(r.target, Vector3{0, 90, 0}, 2.0f, BREase::IN_QUAD,
                                         [&r](Vector3 v) { r.values.push_back(v.y); }, r.Done());
         },
         RotateSteps(30, 60, 2.0f, BREase::EaseInQuad), [](TweenRun& r) { return r.target.EulerAngles().y; }, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TweenRun r;
        engine::Transform& parent = r.engine.CreateObject("parent").GetTransform();
        parent.SetEulerAngles(Vector3{0, 30, 0});
        r.target.SetParent(&parent, false);
        r.engine.Step();
        r.owner.StartRoutine(c.start(r));
        r.engine.Step(12);
        ASSERT_EQ(r.values.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(r.values[i], c.steps[i], 2e-3f) << "step " << i;
        EXPECT_NEAR(c.reached(r), c.end, 2e-3f);
        EXPECT_EQ(r.finished, 1);
    }
}

TEST(TweenValues, DisablingTheOwnerEndsTheTweenWhereItWas) {
    TweenRun r;
    r.engine.Step();
    r.owner.StartRoutine(
        RoutineUtils::ScaleTo(r.target, Vector3{1, 1, 1}, Vector3{5, 5, 5}, 1.0f, BREase::LINEAR, r.X(), r.Done()));
    r.engine.Step(3);
    const float reached = r.target.LocalScale().x;
    const size_t steps = r.values.size();
    ASSERT_GT(reached, 1.0f);
    ASSERT_LT(reached, 5.0f);
    r.owner.SetEnabled(false);
    r.owner.SetEnabled(true);  // coming back does not bring the routine back
    r.engine.Step(20);
    EXPECT_EQ(r.target.LocalScale().x, reached);
    EXPECT_EQ(r.values.size(), steps);
    EXPECT_EQ(r.finished, 0);
}

}  // namespace
