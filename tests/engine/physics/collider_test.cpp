/*
 * Compares the narrow-phase overlap test with independent geometry: closed-form distances for
 * spheres against boxes and capsules, and separating axes for pairs of boxes. The random tests
 * compute a signed gap, negative when the shapes overlap, and expect the collider test to agree
 * with its sign. Placements too close to touching are skipped, and the share of overlaps is
 * checked so that a constant answer could not pass. A last test uses hand-placed shapes for near
 * contact, scale, coincident shapes and meshes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/platform/random.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

struct ColliderTest : ::testing::Test {
    engine::Engine engine;
    // The fixed seed gives the same placements in each run, so a failure can be repeated.
    engine::Random random{2024};

    template <class T>
    T& Make(const char* name) {
        return engine.CreateObject(name).AddComponent<T>();
    }
    // The penetration query takes poses as separate arguments, so the current position and
    // rotation of both colliders are passed in and no engine step is needed after moving them.
    static bool Overlap(const engine::Collider& a, const engine::Collider& b) {
        const auto& ta = a.GetTransform();
        const auto& tb = b.GetTransform();
        return engine::Physics::ComputePenetration(a, ta.Position(), ta.Rotation(), b, tb.Position(), tb.Rotation());
    }
    Vector3 RandomPoint(float extent) {
        return {random.Range(-extent, extent), random.Range(-extent, extent), random.Range(-extent, extent)};
    }
    // Projects p onto the line through a and b and clamps the factor to the segment. For p = (3,
    // 0, 6), a = (0, 0, 0) and b = (0, 0, 2), t = 12 / 4 = 3 is clamped to 1, and the distance
    // from (0, 0, 2) is 5. The ends must differ, or the division is by zero.
    static float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
        const Vector3 ab = b - a;
        const float t = std::clamp(Vector3::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f);
        return Vector3::Distance(p, a + ab * t);
    }
};

// Random placements compared against closed-form distances; placements
// within a hair of touching are left out, as either answer is right there.
TEST_F(ColliderTest, AgreesWithExactDistancesForRandomPlacements) {
    auto& sphere = Make<engine::SphereCollider>("sphere");
    auto& box = Make<engine::BoxCollider>("box");
    auto& capsule = Make<engine::CapsuleCollider>("capsule");
    box.SetSize({2.0f, 1.0f, 3.0f});
    box.SetCentre({0.5f, 0, 0});
    capsule.SetRadius(0.4f);
    capsule.SetHeight(3.0f);
    capsule.SetDirection(engine::CapsuleCollider::Z);
    int overlaps = 0, checked = 0;
    for (int i = 0; i < 3000; ++i) {
        sphere.SetRadius(random.Range(0.1f, 1.5f));
        sphere.GetTransform().SetPosition(RandomPoint(3.5f));
        box.GetTransform().SetPosition(RandomPoint(1.0f));
        box.GetTransform().SetRotation(random.RotationUniform());
        capsule.GetTransform().SetPosition(RandomPoint(1.0f));
        capsule.GetTransform().SetRotation(random.RotationUniform());
        const Vector3 s = sphere.GetTransform().Position();

        // Sphere against box: the nearest point of the box, in its own space.
        const auto& bt = box.GetTransform();
        // Undoes the box's translation, then its rotation, then its centre offset, which leaves
        // the sphere's centre relative to an axis-aligned box around the origin. This order
        // matters because the offset is given in the rotated local space. It relies on the box
        // being unscaled.
        const Vector3 local = bt.Rotation().Inverse() * (s - bt.Position()) - box.Centre();
        // The limits are half of the size set above, and must change with it. For a centre inside
        // the box the clamp changes nothing, so the distance is 0 and the gap is minus the radius.
        const Vector3 nearest{std::clamp(local.x, -1.0f, 1.0f), std::clamp(local.y, -0.5f, 0.5f),
                              std::clamp(local.z, -1.5f, 1.5f)};
        const float boxGap = Vector3::Distance(local, nearest) - sphere.Radius();
        if (std::fabs(boxGap) > 1e-3f) {
            ++checked;
            overlaps += boxGap < 0;
            EXPECT_EQ(Overlap(sphere, box), boxGap < 0) << "box gap " << boxGap;
            // The answer must not depend on the order of the two arguments.
            EXPECT_EQ(Overlap(box, sphere), boxGap < 0);
        }

        // Sphere against capsule: distance to the capsule's core segment.
        const auto& ct = capsule.GetTransform();
        const Vector3 axis = ct.Rotation() * Vector3::Forward();
        // The core segment runs from the middle to 3.0 / 2 - 0.4 = 1.1 on both sides, since the
        // height includes the round caps. Subtracting both radii from the distance gives the gap.
        const float capsuleGap =
            SegmentDistance(s, ct.Position() - axis * 1.1f, ct.Position() + axis * 1.1f) - 0.4f - sphere.Radius();
        if (std::fabs(capsuleGap) > 1e-3f) {
            EXPECT_EQ(Overlap(capsule, sphere), capsuleGap < 0) << "capsule gap " << capsuleGap;
        }
    }
    // Both answers were well represented.
    EXPECT_GT(overlaps, checked / 10);
    EXPECT_LT(overlaps, checked * 9 / 10);
}

// Separating-axis reference for two boxes: the gap along the axis that
// separates them most (negative when they overlap).
float BoxGap(const engine::Transform& ta, const Vector3& ha, const engine::Transform& tb, const Vector3& hb) {
    // Expects half sizes and boxes centred on their transforms, and ignores scale. The unit axes
    // of both boxes are the face normals, the first six candidate directions.
    const Vector3 ua[3] = {ta.Right(), ta.Up(), ta.Forward()};
    const Vector3 ub[3] = {tb.Right(), tb.Up(), tb.Forward()};
    std::vector<Vector3> axes(ua, ua + 3);
    axes.insert(axes.end(), ub, ub + 3);
    // Edge against edge contact needs the cross products of the edges, up to nine more axes.
    // Nearly parallel edges give a vector too short to normalise reliably, and the face normals
    // already cover that case.
    for (const Vector3& x : ua)
        for (const Vector3& y : ub)
            if (Vector3::Cross(x, y).Length() > 1e-3f) axes.push_back(Vector3::Cross(x, y).Normalised());
    const Vector3 between = tb.Position() - ta.Position();
    // Starts below any real gap, because for overlapping boxes all the values are negative and the
    // largest of them must win.
    float gap = -INFINITY;
    for (const Vector3& axis : axes) {
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * std::fabs(Vector3::Dot(ua[i], axis));
            rb += hb[i] * std::fabs(Vector3::Dot(ub[i], axis));
        }
        // Distance between the centres along the axis, less how far both boxes reach along it. Two
        // unit cubes 1.5 apart on x give 1.5 - 0.5 - 0.5 = 0.5. One positive axis is enough to
        // prove separation.
        gap = std::max(gap, std::fabs(Vector3::Dot(between, axis)) - ra - rb);
    }
    return gap;
}

TEST_F(ColliderTest, BoxesAgreeWithSeparatingAxes) {
    auto& a = Make<engine::BoxCollider>("a");
    auto& b = Make<engine::BoxCollider>("b");
    a.SetSize({1.0f, 2.0f, 0.5f});
    b.SetSize({3.0f, 0.4f, 1.0f});
    int checked = 0, overlaps = 0;
    for (int i = 0; i < 2000; ++i) {
        a.GetTransform().SetRotation(random.RotationUniform());
        b.GetTransform().SetRotation(random.RotationUniform());
        b.GetTransform().SetPosition(RandomPoint(2.5f));
        // These are half of the sizes set above. A mismatch would make the reference describe
        // different boxes.
        const float gap = BoxGap(a.GetTransform(), {0.5f, 1.0f, 0.25f}, b.GetTransform(), {1.5f, 0.2f, 0.5f});
        if (std::fabs(gap) < 1e-3f) continue;
        ++checked;
        overlaps += gap < 0;
        EXPECT_EQ(Overlap(a, b), gap < 0) << "gap " << gap;
    }
    EXPECT_GT(overlaps, checked / 10);
    EXPECT_LT(overlaps, checked * 9 / 10);
}

TEST_F(ColliderTest, NearContactScaleSameSpotAndMeshes) {
    auto& a = Make<engine::BoxCollider>("a");
    auto& b = Make<engine::BoxCollider>("b");
    b.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));  // a corner, 0.707 out, points at a
    b.GetTransform().SetPosition({1.2f, 0, 0});
    // The reach is 0.5 + 0.707 = 1.207, so the boxes overlap at 1.2 and are apart at 1.25.
    EXPECT_TRUE(Overlap(a, b));
    b.GetTransform().SetPosition({1.25f, 0, 0});
    EXPECT_FALSE(Overlap(a, b));
    b.GetTransform().SetRotation(Quaternion::Identity());
    b.GetTransform().SetPosition({1.001f, 0.3f, 0});  // face to face, a hair apart
    EXPECT_FALSE(Overlap(a, b));
    b.GetTransform().SetPosition({0.999f, 0.3f, 0});
    EXPECT_TRUE(Overlap(a, b));
    b.GetTransform().SetPosition({1.001f, 0.3f, 0});
    // The scaled half width is 0.6, and 0.6 + 0.5 = 1.1 exceeds the distance of 1.001 that kept
    // them apart before.
    b.GetTransform().SetLocalScale({1.2f, 1, 1});  // scale grows the box
    EXPECT_TRUE(Overlap(a, b));

    auto& s1 = Make<engine::SphereCollider>("s1");
    auto& s2 = Make<engine::SphereCollider>("s2");
    s1.GetTransform().SetPosition({10, 0, 0});
    s2.GetTransform().SetPosition({12, 0, 0});
    s1.SetRadius(1.0f);
    s2.SetRadius(1.0f);
    s2.GetTransform().SetPosition({12.01f, 0, 0});
    EXPECT_FALSE(Overlap(s1, s2));
    s2.GetTransform().SetPosition({11.99f, 0, 0});
    EXPECT_TRUE(Overlap(s1, s2));
    // With coincident shapes the difference of the centres is zero, which gives an iterative test
    // no starting direction.
    EXPECT_TRUE(Overlap(s1, s1));  // the same shape at the same place
    EXPECT_TRUE(Overlap(a, a));

    auto& c1 = Make<engine::CapsuleCollider>("c1");
    auto& c2 = Make<engine::CapsuleCollider>("c2");
    c1.GetTransform().SetPosition({20, 0, 0});
    c2.GetTransform().SetPosition({20.9f, 0.9f, 0});  // side by side, ends overlapping
    c1.SetRadius(0.5f);
    c2.SetRadius(0.5f);
    EXPECT_TRUE(Overlap(c1, c2));
    c2.GetTransform().SetPosition({21.1f, 0, 0});
    EXPECT_FALSE(Overlap(c1, c2));

    auto& mesh = Make<engine::MeshCollider>("mesh");
    mesh.SetVertices({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
    // The cube's near face is at z = 1.8 - 1 = 0.8, inside the sphere s1, which reaches z = 1. At
    // 2.1 the face is at 1.1 and clear of it.
    mesh.GetTransform().SetPosition({10, 0, 1.8f});
    EXPECT_FALSE(Overlap(mesh, s1));  // not convex: never tested
    mesh.SetConvex(true);
    EXPECT_TRUE(Overlap(mesh, s1));
    mesh.GetTransform().SetPosition({10, 0, 2.1f});
    EXPECT_FALSE(Overlap(mesh, s1));

    const engine::Bounds bounds = s1.WorldBounds();
    EXPECT_NEAR(bounds.Min().x, 9.0f, 1e-5f);
    EXPECT_NEAR(bounds.Max().y, 1.0f, 1e-5f);
}

}  // namespace
