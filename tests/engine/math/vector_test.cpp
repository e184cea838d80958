/*
 * Checks the vector types on small hand-computed values, where degenerate input (zero, tiny,
 * parallel or opposite vectors) matters as much as the ordinary case. The tests share no state and
 * can run in any order. Results that pass through a square root or trigonometry are mostly
 * compared with ApproxEqual or EXPECT_NEAR, while results built from whole numbers use EXPECT_EQ.
 * The axis convention used throughout is x right, y up, z forward.
 */
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include "print_helpers.h"

#include <cmath>
#include <unordered_set>

using namespace engine;

namespace {

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Vector, NormaliseIsZeroSafe) {
    // The lengths are 0, 1e-6, 5e-6 and about 1.7e-30. The square of the last one underflows to
    // zero in a float, so a guard must hold for squared lengths as well. All four have to count as
    // having no direction.
    const Vector3 tiny[] = {{0, 0, 0}, {1e-6f, 0, 0}, {0, -3e-6f, 4e-6f}, {1e-30f, 1e-30f, 1e-30f}};
    for (const Vector3& v : tiny) {
        const Vector3 n = v.Normalised();
        EXPECT_TRUE(IsFinite(n));
        EXPECT_EQ(n, Vector3::Zero());
        EXPECT_EQ(Vector3::Angle(v, Vector3::Up()), 0.0f);
        // The textbook projection divides by the squared length of its second argument, which
        // would be 0/0 for the zero vector and give NaN.
        EXPECT_TRUE(IsFinite(Vector3::Project(Vector3::One(), v)));
        EXPECT_TRUE(IsFinite(Vector3::Slerp(v, Vector3::Up(), 0.5f)));
    }
    EXPECT_EQ((Vector2{1e-7f, 0}.Normalised()), Vector2::Zero());
    EXPECT_TRUE(ApproxEqual(Vector3{0, 3, 4}.Normalised(), Vector3{0, 0.6f, 0.8f}));
    // The cut-off must not be too generous: a length of 1e-3 still normalises to a unit vector,
    // while 5e-6 above becomes zero.
    EXPECT_TRUE(ApproxEqual(Vector3{1e-3f, 0, 0}.Normalised(), Vector3::Right()));
}

TEST(Vector, HandednessAndSignedAngle) {
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    // The sign is positive when the axis points along Cross(from, to). Forward to Right gives z ×
    // x = +y, so it is +90 about Up, and turning to Left flips it. Parallel and opposite vectors
    // have a zero cross product, yet must report 0 and +180.
    const struct {
        Vector3 from, to, axis;
        float degrees;
    } cases[] = {
        {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90.0f},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90.0f},
        {Vector3::Forward(), Vector3::Down(), Vector3::Right(), 90.0f},
        {Vector3::Right(), Vector3::Up(), Vector3::Forward(), 90.0f},
        {Vector3::Forward(), Vector3::Forward() * 3.0f, Vector3::Up(), 0.0f},
        {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4f);
    }
    // Small angles keep their precision.
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3{std::sin(0.001f), 0, std::cos(0.001f)}),
                0.001f * Mathf::RAD2DEG, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
}

TEST(Vector, ProjectionReflectionAndClamp) {
    const Vector3 v{3, 4, 5};
    // The target axis need not be unit length: the dot product is 8, divided by the squared length
    // 4 gives 2, and 2 * (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(ApproxEqual(Vector3::Project(v, Vector3::Up() * 2.0f), Vector3{0, 4, 0}));
    EXPECT_TRUE(ApproxEqual(Vector3::ProjectOnPlane(v, Vector3::Up()), Vector3{3, 0, 5}));
    EXPECT_TRUE(ApproxEqual(Vector3::Reflect(Vector3{1, -1, 0}, Vector3::Up()), Vector3{1, 1, 0}));
    EXPECT_TRUE(ApproxEqual(Vector3::ClampMagnitude(Vector3{0, 0, 10}, 2.0f), Vector3{0, 0, 2}));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3{0, 1, 0}, 2.0f), (Vector3{0, 1, 0}));
    EXPECT_EQ(Vector3::Scale(v, Vector3{2, 0, -1}), (Vector3{6, 0, -5}));
    EXPECT_EQ(Vector3::Min(v, Vector3{4, 0, 5}), (Vector3{3, 0, 5}));
}

TEST(Vector, MoveTowardsAndLerpStopAtTarget) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{0, 0, 10};
    EXPECT_TRUE(ApproxEqual(Vector3::MoveTowards(a, b, 3.0f), Vector3{0, 0, 3}));
    // A step longer than the remaining 10 units lands on the target instead of passing it. The
    // next line covers zero remaining distance, where there is no direction to move in.
    EXPECT_EQ(Vector3::MoveTowards(a, b, 30.0f), b);
    EXPECT_EQ(Vector3::MoveTowards(b, b, 1.0f), b);
    // Lerp clamps a factor of 2 to 1, whereas LerpUnclamped extrapolates to twice the distance.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{0, 0, 20}));
}

TEST(Vector, SlerpFollowsTheArc) {
    const Vector3 mid = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
    EXPECT_NEAR(mid.Length(), 2.0f, 1e-4f);  // lengths blend too
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Forward()), 45.0f, 1e-3f);
    // Opposite directions still give a unit-length halfway direction.
    const Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    // Infinitely many arcs join opposite directions, so the test fixes the length and the angle
    // but not which perpendicular is chosen.
    EXPECT_NEAR(half.Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::Forward()), 90.0f, 1e-3f);
    EXPECT_TRUE(ApproxEqual(Vector3::Slerp(Vector3::Up(), Vector3::Right(), 1.5f), Vector3::Right()));
}

TEST(Vector, SmoothDampConverges) {
    Vector3 p{};
    Vector3 vel{};
    // 600 steps of 1/60 s make 10 s, fifty times the 0.2 s smoothing time. The velocity lives
    // outside the loop so that it carries over between steps.
    for (int i = 0; i < 600; ++i) p = Vector3::SmoothDamp(p, Vector3{5, 0, -5}, vel, 0.2f, 1.0f / 60.0f);
    EXPECT_TRUE(ApproxEqual(p, Vector3{5, 0, -5}, 1e-3f));
}

TEST(Vector, Conversions) {
    EXPECT_EQ(ToVector3(Vector2{1, 2}), (Vector3{1, 2, 0}));
    EXPECT_EQ(ToVector3(Vector2{1, 2}, 3.0f), (Vector3{1, 2, 3}));
    EXPECT_EQ(ToVector2(Vector3{1, 2, 3}), (Vector2{1, 2}));
    EXPECT_EQ(ToVector2XZ(Vector3{1, 2, 3}), (Vector2{1, 3}));
    EXPECT_EQ(FromVector2XZ(Vector2{1, 3}), (Vector3{1, 0, 3}));
    // Flooring goes towards negative infinity: -0.2 becomes -1, where a plain cast to int would
    // give 0 and merge the cells on both sides of zero.
    EXPECT_EQ(Vector3Int::FloorToInt(Vector3{1.7f, -0.2f, 3.0f}), (Vector3Int{1, -1, 3}));
}

TEST(Vector, GridVectorsAsHashKeys) {
    std::unordered_set<Vector2Int> cells;
    for (int x = -20; x <= 20; ++x) {
        for (int y = -20; y <= 20; ++y) cells.insert({x, y});
    }
    EXPECT_EQ(cells.size(), 41u * 41u);
    EXPECT_EQ(cells.count({-20, 20}), 1u);
    EXPECT_EQ(cells.count({21, 0}), 0u);
    // The repeated {1, 2, 3} collapses into one entry, but the same numbers in another order stay
    // a separate key.
    std::unordered_set<Vector3Int> blocks{{1, 2, 3}, {3, 2, 1}, {1, 2, 3}};
    EXPECT_EQ(blocks.size(), 2u);
}

}  // namespace
