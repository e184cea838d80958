// Pattern movements and chains: passes, loops and ping-pong, the carried
// time between movements, the chain's order with and without ping-pong,
// zero-length chains, and the placer and drawers that build on splines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/render/line_renderer.h"
#include "gameplay_toolkit/paths/pattern.h"
#include "gameplay_toolkit/paths/pattern_drawer.h"
#include "gameplay_toolkit/paths/pattern_movement.h"
#include "gameplay_toolkit/paths/spline_drawer.h"
#include "gameplay_toolkit/paths/spline_placer.h"

namespace {

using BRGameplay::Pattern;
using BRGameplay::PatternMovement;
using Type = PatternMovement::TYPE;
using engine::Vector3;

// 1/60 s frames; a movement of 0.5 s is 30 frames.
TEST(PatternMovements, LoopsWithPingPongRunForwardBackForwardThenCallOnce) {
    engine::Engine engine;
    auto& object = engine.CreateObject("Mover");
    auto& move = object.AddComponent<PatternMovement>();
    // A loop count of 2 means two passes after the first one, so the movement makes three passes
    // of 30 frames and is over after 90.
    move.Configure(Type::POSITION, {0, 0, 0}, {6, 0, 0}, 0.5f, 2, true);
    int calls = 0;
    move.Play([&](float) { ++calls; });

    std::vector<float> xs;
    // The 30 frames beyond the three passes would expose a fourth pass, which would bring x back
    // to 0, or a second callback.
    for (int frame = 0; frame < 120; ++frame) {
        engine.Step();
        xs.push_back(object.GetTransform().LocalPosition().x);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(move.IsActive());
    // `xs[i]` is taken after i + 1 steps, so index 14 is 15 frames or 0.25 s. The tolerance of
    // 0.21 is a little more than one frame's travel, 6 / 30 = 0.2, and allows a turn to fall one
    // frame early or late.
    EXPECT_NEAR(xs[14], 3.0f, 0.21f) << "first pass, half way out";
    EXPECT_NEAR(xs[29], 6.0f, 1e-4f) << "out";
    EXPECT_NEAR(xs[44], 3.0f, 0.21f) << "second pass runs back";
    EXPECT_NEAR(xs[59], 0.0f, 0.21f) << "back";
    EXPECT_NEAR(xs[74], 3.0f, 0.21f) << "third pass out again";
    EXPECT_NEAR(xs[119], 6.0f, 1e-4f) << "ends out";
}

TEST(PatternMovements, EndsWithItsOvershootAndStopReturnsToTheStart) {
    engine::Engine engine;
    auto& object = engine.CreateObject("Mover");
    auto& move = object.AddComponent<PatternMovement>();
    move.Configure(Type::SCALE, {1, 1, 1}, {3, 3, 3}, 0.05f);
    // Starts negative so that a callback that never comes fails the lower bound below.
    float overshoot = -1;
    move.Play([&](float left) { overshoot = left; });
    // 0.05 s is three frames almost exactly, so rounding decides whether the third or the fourth
    // frame ends the movement. The overshoot is then close to zero or close to a whole frame, and
    // the bounds below accept both.
    engine.Step(5);
    EXPECT_EQ(object.GetTransform().LocalScale(), (Vector3{3, 3, 3}));
    EXPECT_GE(overshoot, 0.0f);
    EXPECT_LT(overshoot, 1.0f / 60.0f + 1e-4f) << "the part of the last frame past the end";
    // The movement has already finished here, and `Stop` must still put the start value back.
    move.Stop();
    EXPECT_EQ(object.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

// Builds a chain of pure delays, so that only order and timing matter. `engine` must stay declared
// before `object`, whose initialiser uses it.
struct Chains : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("Chain");
    std::vector<PatternMovement*> moves;
    Pattern* pattern = nullptr;

    void Build(std::vector<float> durations, bool pingpong) {
        for (float d : durations) {
            auto& m = object.AddComponent<PatternMovement>();
            m.Configure(Type::DELAY, {}, {}, d);
            moves.push_back(&m);
        }
        // The pattern joins the object after its movements; they are numbered in the order they
        // were added, which is how `moves` can be indexed with `Current()`.
        pattern = &object.AddComponent<Pattern>();
        pattern->SetPingPong(pingpong);
    }
    // The movement index running after each frame, with its direction.
    std::string Trace(int frames) {
        std::string out;
        // No movement has the index -2, so the first frame is written to the trace whatever runs
        // then.
        int last = -2;
        bool lastBack = false;
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            // An entry is added on a change of index or of direction. Comparing the index alone
            // would merge "2>" and "2<", the two runs of the last movement at a turn.
            if (pattern->Current() != last || pattern->GoingBackwards() != lastBack) {
                last = pattern->Current();
                lastBack = pattern->GoingBackwards();
                out += std::to_string(last) + (lastBack ? "<" : ">");
            }
        }
        return out;
    }
};

TEST_F(Chains, OrderWithoutPingPong) {
    Build({0.1f, 0.1f, 0.1f}, false);
    // Each delay lasts about 6 frames, so 60 frames give more than the 8 entries compared. Cutting
    // the string at 16 characters keeps the result independent of how many further entries
    // rounding lets in.
    EXPECT_EQ(Trace(60).substr(0, 16), "0>1>2>0>1>2>0>1>");
}

TEST_F(Chains, OrderWithPingPong) {
    Build({0.1f, 0.1f, 0.1f}, true);
    // The movements at both ends run twice in a row, once in each direction, so a full cycle of
    // three movements has six entries.
    EXPECT_EQ(Trace(70).substr(0, 18), "0>1>2>2<1<0<0>1>2>");
}

TEST_F(Chains, CarriedTimeSkipsMovementsShorterThanIt) {
    Build({0.5f, 0.01f, 0.01f, 0.5f}, false);
    pattern->SetTimeOffset(0.515f);
    // Just one step, because a frame of 1/60 s is longer than the whole third movement and a
    // further step could already move past it.
    engine.Step();
    EXPECT_EQ(pattern->Current(), 2) << "0.5 s and 0.01 s fit inside the carried 0.515 s; 0.005 s are left for the third";
}

TEST_F(Chains, AllZeroDurationsKeepCyclingWithoutHanging) {
    Build({0.0f, 0.0f, 0.0f}, false);
    pattern->SetTimeOffset(5.0f);  // nothing can ever use this time up
    // Zero durations take nothing off the carried 5 s. Code that kept advancing until the time was
    // spent would never return from this step, so getting past it is the main check.
    engine.Step(6);
    // The index must be known not to be negative before it is cast to `size_t` below.
    EXPECT_GE(pattern->Current(), 0);
    EXPECT_TRUE(moves[static_cast<size_t>(pattern->Current())]->IsActive());
}

TEST(SplinePlacers, OneCopyPerStepOfTheDensity) {
    struct Case {
        float density;
        // The count is the density rounded up: with 3.5, i / 3.5 is below 1 for i = 0 to 3, giving
        // four copies. A density of 0 must give none.
        int copies;
    } cases[] = {{3.0f, 3}, {3.5f, 4}, {0.0f, 0}};
    for (const Case& c : cases) {
        engine::Engine engine;
        auto& path = engine.CreateObject("Path").AddComponent<BRGameplay::Spline>();  // (1,0,0) .. (4,0,0)
        auto& original = engine.CreateObject("Post");
        auto& placerObject = engine.CreateObject("Placer");
        auto& placer = placerObject.AddComponent<BRGameplay::SplinePlacer>();
        placer.SetSpline(&path);
        placer.SetObjectToSpawn(&original);
        placer.SetDensity(c.density);
        // The copies appear during this step, after the setters have run. The original is not a
        // child of the placer, so the child count covers the copies alone.
        engine.Step();
        ASSERT_EQ(static_cast<int>(placerObject.GetTransform().ChildCount()), c.copies) << c.density;
        if (c.copies == 3) {
            EXPECT_NEAR(placerObject.GetTransform().Child(1)->Position().x, path.GetPoint(1.0f / 3.0f).x, 1e-4f);
            EXPECT_NEAR(placerObject.GetTransform().Child(2)->Position().x, path.GetPoint(2.0f / 3.0f).x, 1e-4f);
        }
    }
}

TEST(SplineDrawers, DrawTheSplineOrSayItIsMissing) {
    engine::Engine engine;
    auto& path = engine.CreateObject("Path").AddComponent<BRGameplay::Spline>();
    auto& drawer = engine.CreateObject("Drawer").AddComponent<BRGameplay::SplineDrawer>();
    drawer.SetSpline(&path);
    engine.Step();
    ASSERT_NE(drawer.LineRender(), nullptr);
    // 101 points split the spline into 100 equal steps of its parameter with both ends included,
    // so index 100 is the end point at x = 4.
    EXPECT_EQ(drawer.LineRender()->PositionCount(), 101);
    EXPECT_NEAR(drawer.LineRender()->GetPosition(100).x, 4.0f, 1e-3f);
    EXPECT_EQ(drawer.LineRender()->GetObject().Name(), "LineRender");

    std::vector<std::string> errors;
    // The sink writes to the local `errors`, so the previous sink has to be restored before the
    // test returns. The first drawer keeps running meanwhile and must add no error of its own.
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) errors.emplace_back(message);
    });
    engine.CreateObject("Lonely").AddComponent<BRGameplay::SplineDrawer>();
    engine.Step();
    engine::Log::SetSink(previous);
    EXPECT_EQ(errors, std::vector<std::string>{"Spline is null"});
}

TEST(PatternDrawers, OneLinePerStraightMove) {
    engine::Engine engine;
    auto& object = engine.CreateObject("Chain");
    object.AddComponent<PatternMovement>().Configure(Type::POSITION, {0, 0, 0}, {0, 0, 5}, 1);
    object.AddComponent<PatternMovement>().Configure(Type::DELAY, {}, {}, 1);
    object.AddComponent<PatternMovement>().Configure(Type::POSITION, {1, 0, 0}, {2, 0, 0}, 1);
    object.AddComponent<BRGameplay::PatternDrawer>();
    engine.Step();
    const auto lines = object.GetComponentsInChildren<engine::LineRenderer>();
    // Three movements but two lines: the delay has no path to draw. `lines[1]` therefore belongs
    // to the third movement, and its point 1 is that movement's end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->GetPosition(1), (Vector3{2, 0, 0}));
}

}  // namespace
