/*
 * Pins the edge rules of axis-aligned boxes, 2D rectangles and planes against values worked out by
 * hand. Boxes are closed, so a corner or a shared face counts as a hit, while a rectangle leaves
 * out its maximum edges. Ray queries answer with a bool and write the distance through a
 * reference; the tests preload that distance with -1 to show that a miss leaves it alone. No state
 * is shared between the tests.
 */
#include "engine/math/bounds.h"
#include "engine/math/plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "print_helpers.h"

using namespace engine;

namespace {

TEST(Bounds, ContainsIntersectsAndClosestPoint) {
    // The second argument is the full size, so the extents are half of it: (1, 1, 2) around (0, 1,
    // 0).
    const Bounds box = Bounds::FromCentreSize({0, 1, 0}, {2, 2, 4});
    EXPECT_EQ(box.Min(), (Vector3{-1, 0, -2}));
    EXPECT_EQ(box.Max(), (Vector3{1, 2, 2}));
    EXPECT_EQ(box.Size(), (Vector3{2, 2, 4}));
    const struct {
        Vector3 p;
        bool inside;
        Vector3 closest;
    } cases[] = {
        {{0, 1, 0}, true, {0, 1, 0}},
        {{1, 2, 2}, true, {1, 2, 2}},  // corner counts
        {{5, 1, 0}, false, {1, 1, 0}},
        {{-3, -3, 9}, false, {-1, 0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.Contains(c.p), c.inside);
        // An outside point is clamped on each axis separately, so (-3, -3, 9) lands on the corner
        // (-1, 0, 2); an inside point comes back unchanged.
        EXPECT_EQ(box.ClosestPoint(c.p), c.closest);
    }
    EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({1, 0, 0}, {3, 1, 1})));  // touching face
    // A gap of 0.01 on x alone separates the boxes, although y and z still overlap.
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({1.01f, 0, 0}, {3, 1, 1})));
    EXPECT_FLOAT_EQ(box.SqrDistance({4, 1, 0}), 9.0f);
}

TEST(Bounds, Encapsulate) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    // Only the faces the point lies beyond may move: x min and z max here, since y = 0.5 is
    // already covered.
    b.Encapsulate(Vector3{-2, 0.5f, 3});
    EXPECT_EQ(b.Min(), (Vector3{-2, 0, 0}));
    EXPECT_EQ(b.Max(), (Vector3{1, 1, 3}));
    b.Encapsulate(Bounds::FromMinMax({0, -5, 0}, {0, 0, 0}));
    EXPECT_EQ(b.Min(), (Vector3{-2, -5, 0}));
    b.SetMinMax({1, 2, 3}, {4, 6, 8});
    // Centre and extents are rebuilt from the corners: on x, (1 + 4) / 2 = 2.5 and (4 - 1) / 2 =
    // 1.5.
    EXPECT_EQ(b.centre, (Vector3{2.5f, 4, 5.5f}));
    EXPECT_EQ(b.extents, (Vector3{1.5f, 2, 2.5f}));
}

TEST(Rect, EdgesContainsAndOverlaps) {
    const Rect r{10, 20, 100, 50};
    EXPECT_EQ(r.XMax(), 110.0f);
    EXPECT_EQ(r.YMax(), 70.0f);
    EXPECT_EQ(r.Centre(), (Vector2{60, 45}));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 110, 70), r);
    const struct {
        Vector2 p;
        bool inside;
    } points[] = {
        {{10, 20}, true}, {{60, 45}, true}, {{110, 45}, false},  // max edge exclusive
        {{60, 70}, false}, {{9.9f, 45}, false},
    };
    for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // Negative size reads as the mirrored rectangle.
    EXPECT_TRUE((Rect{110, 70, -100, -50}).Contains({60, 45}));

    EXPECT_TRUE(r.Overlaps({100, 60, 20, 20}));
    EXPECT_FALSE(r.Overlaps({110, 20, 10, 10}));  // shares an edge only
    EXPECT_FALSE(r.Overlaps({0, 0, 5, 5}));

    Rect e = r;
    e.SetXMin(0);
    EXPECT_EQ(e, (Rect{0, 20, 110, 50}));  // right edge kept
    EXPECT_EQ(r.PointToNormalised({60, 45}), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(r.NormalisedToPoint({1, 0}), (Vector2{110, 20}));
    // An empty rectangle has no width to divide by; the result is zero, not NaN.
    EXPECT_EQ((Rect{5, 5, 0, 0}).PointToNormalised({5, 5}), Vector2::Zero());
}


TEST(Bounds, IntersectRay) {
    // The diagonal ray enters at (-1, -1, 0), 4 units along both x and y from its start, hence
    // sqrt(16 + 16).
    const Bounds box = Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1});
    const struct {
        Ray ray;
        bool hit;
        float distance;
    } cases[] = {
        {Ray::Make({0, 0, -5}, Vector3::Forward()), true, 4.0f},
        {Ray::Make({0, 0, 5}, Vector3::Forward()), false, 0.0f},      // box behind the origin
        {Ray::Make({0, 0, 0}, Vector3::Right()), true, 0.0f},         // starts inside
        {Ray::Make({0, 2, -5}, Vector3::Forward()), false, 0.0f},     // parallel, outside the y slab
        {Ray::FromTo({-5, -5, 0}, {0, 0, 0}), true, std::sqrt(32.0f)},  // through the edge diagonal
        {Ray{{0, 0, -5}, Vector3::Zero()}, false, 0.0f},
    };
    for (const auto& c : cases) {
        float d = -1.0f;
        EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit);
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        } else {
            EXPECT_EQ(d, -1.0f);
        }
    }
}

TEST(Plane, RaycastAndDistance) {
    // The normal is passed with length 3, yet distances must be in world units: y = 7 is 5 above
    // the plane, not 15.
    const Plane ground = Plane::FromNormalAndPoint(Vector3::Up() * 3.0f, {0, 2, 0});
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 7, 1}), 5.0f);
    EXPECT_EQ(ground.ClosestPointOnPlane({5, 7, 1}), (Vector3{5, 2, 1}));
    float d = -1.0f;
    EXPECT_TRUE(ground.Raycast(Ray::Make({0, 12, 0}, {0, -1, 1}), d));
    // Distance is measured along the ray: a drop of 10 at 45 degrees is a path of 10 * sqrt(2).
    EXPECT_NEAR(d, 10.0f * std::sqrt(2.0f), 1e-4f);
    d = -1.0f;
    EXPECT_FALSE(ground.Raycast(Ray::Make({0, 12, 0}, Vector3::Up()), d));       // pointing away
    EXPECT_FALSE(ground.Raycast(Ray::Make({0, 12, 0}, Vector3::Forward()), d));  // parallel
    EXPECT_EQ(d, -1.0f);
    // Point order decides which way the normal faces; swapping the last two would turn it to Down.
    const Plane tri = Plane::FromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(ApproxEqual(tri.normal, Vector3::Up()));
}

}  // namespace
