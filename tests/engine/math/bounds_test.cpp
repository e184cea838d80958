#include "engine/math/bounds.h"

#include <gtest/gtest.h>

#include "print_helpers.h"

using namespace engine;

namespace {

TEST(Bounds, ContainsIntersectsAndClosestPoint) {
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
        EXPECT_EQ(box.ClosestPoint(c.p), c.closest);
    }
    EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({1, 0, 0}, {3, 1, 1})));  // touching face
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({1.01f, 0, 0}, {3, 1, 1})));
    EXPECT_FLOAT_EQ(box.SqrDistance({4, 1, 0}), 9.0f);
}

TEST(Bounds, Encapsulate) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    b.Encapsulate(Vector3{-2, 0.5f, 3});
    EXPECT_EQ(b.Min(), (Vector3{-2, 0, 0}));
    EXPECT_EQ(b.Max(), (Vector3{1, 1, 3}));
    b.Encapsulate(Bounds::FromMinMax({0, -5, 0}, {0, 0, 0}));
    EXPECT_EQ(b.Min(), (Vector3{-2, -5, 0}));
    b.SetMinMax({1, 2, 3}, {4, 6, 8});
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
    EXPECT_EQ((Rect{5, 5, 0, 0}).PointToNormalised({5, 5}), Vector2::Zero());
}

}  // namespace
