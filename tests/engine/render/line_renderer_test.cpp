// Line renderer: point editing, the width along the line, and bounds of a
// line kept in world space on a moved object.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"

namespace engine::test {
namespace {

TEST(LineRenderer, PointsAndWidthAlongTheLine) {
    Engine engine;
    auto& line = engine.CreateObject("line").AddComponent<LineRenderer>();
    // Valid indices are now 0 to 2. Writing to 7 neither grows the line nor fails, and reading at
    // -1 gives a zero vector.
    line.SetPositionCount(3);
    line.SetPosition(1, {1, 2, 3});
    line.SetPosition(7, {9, 9, 9});  // ignored
    EXPECT_EQ(line.PositionCount(), 3);
    EXPECT_EQ(line.GetPosition(1), (Vector3{1, 2, 3}));
    EXPECT_EQ(line.GetPosition(-1), (Vector3{}));

    line.SetWidthMultiplier(2.0f);
    EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 2.0f) << "no curve keys read as a flat 1";
    // The curve falls from 1 to 0 and the multiplier scales it: at 0.25 it reads 0.75, times 2 is
    // 1.5. A share of 2 is taken as 1, the end of the line.
    line.SetWidthCurve(AnimationCurve::Linear(0, 1, 1, 0));
    EXPECT_FLOAT_EQ(line.WidthAt(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.WidthAt(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(line.WidthAt(2.0f), 0.0f) << "shares are clamped to the line";
}

TEST(LineRenderer, WorldSpaceBoundsDoNotMoveWithTheObject) {
    Engine engine;
    SceneObject& object = engine.CreateObject("line");
    auto& line = object.AddComponent<LineRenderer>();
    // Without width the bounds are exactly those of the points, so the numbers below need no
    // padding.
    line.SetWidthMultiplier(0.0f);
    line.SetPositions({{0, 0, 0}, {4, 0, 0}});
    object.GetTransform().SetPosition({10, 0, 0});

    Bounds world = line.WorldBounds();
    EXPECT_NEAR(world.Min().x, 0.0f, 1e-4f);
    EXPECT_NEAR(world.Max().x, 4.0f, 1e-4f);

    // The same points now count from the object at x = 10, so 0..4 becomes 10..14.
    line.SetUseWorldSpace(false);
    world = line.WorldBounds();
    EXPECT_NEAR(world.Min().x, 10.0f, 1e-4f) << "local points follow the object";
    EXPECT_NEAR(world.Max().x, 14.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
