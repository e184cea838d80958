// A tween whose owner is disabled stops where it was, and enabling the
// owner again does not bring it back.

#include <gtest/gtest.h>

#include <cmath>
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
