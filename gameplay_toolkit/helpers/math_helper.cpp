/*
 * Stateless arithmetic on vectors, angles, circle points and colours. Results depend on the
 * arguments alone, except that MoveInCircle also reads the frame's delta time and MakeRandomColour
 * draws from the generator it is given. The circle functions fit together: AngleOnCircle yields
 * the radian angle that PointOnCircle and MoveInCircle take back in the x-y plane, and the 3D
 * forms do the same in x-z. Degrees and radians are both plain floats, so a result of AngleBetween
 * needs converting before a circle function can use it.
 */
#include "gameplay_toolkit/helpers/math_helper.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace BRGameplay {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
namespace Mathf = engine::Mathf;

Vector2 MathHelper::Abs(const Vector2& v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vector3 MathHelper::Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector4 MathHelper::Abs(const Vector4& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)}; }

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    if (inMax == inMin) return outMin;
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    const float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    // The output bounds are sorted first because outMin may be the larger. Mapping 15 from 0..10
    // onto 100..0 gives -50, which is then limited to 0.
    return Mathf::Clamp(mapped, Mathf::Min(outMin, outMax), Mathf::Max(outMin, outMax));
}

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
    if (to1 == from1) return from2;
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathHelper::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue) {
    // Equal keys make a step instead of a ramp; dividing here would give 0/0, a NaN, when key
    // equals both.
    if (maxKey == minKey) return key >= maxKey ? maxValue : minValue;
    return Mathf::Lerp(minValue, maxValue, Mathf::Clamp01((key - minKey) / (maxKey - minKey)));
}

int64_t MathHelper::LongPower(int64_t a, int n) {
    // Unsigned, so that an overflow wraps instead of being undefined.
    uint64_t result = 1;
    // Takes n multiplications, so the cost grows with n. A negative base still comes out right
    // modulo 2^64: -3 to the power 3 gives -27.
    for (int i = 0; i < n; ++i) result *= static_cast<uint64_t>(a);
    return static_cast<int64_t>(result);
}

float MathHelper::AngleBetween(const Vector2& vec1, const Vector2& vec2) {
    const float angle = Vector2::Angle(Vector2::Right(), vec2 - vec1);
    // Vector2::Angle carries no sign, so the y order supplies it: from (0, 0) to (0, -1) the 90
    // becomes -90.
    return vec2.y < vec1.y ? -angle : angle;
}

float MathHelper::AngleBetween3D(const Vector3& vec1, const Vector3& vec2) {
    const Vector3 d = vec2 - vec1;
    const float angle = Vector2::Angle(Vector2::Right(), Vector2{d.x, d.y});
    return vec2.z < vec1.z ? -angle : angle;
}

Vector3 MathHelper::DirectionTo(const Vector3& from, const Vector3& target) { return (target - from).Normalised(); }

Vector3 MathHelper::PerpendicularVector2D(const Vector3& vector, bool left) {
    return left ? Vector3{vector.y, -vector.x, 0.0f} : Vector3{-vector.y, vector.x, 0.0f};
}

Vector3 MathHelper::RotateDirectionByAngle(const Vector3& direction, float angle) {
    return engine::Quaternion::AngleAxis(angle, Vector3::Forward()) * direction;
}

engine::Quaternion MathHelper::LookAt2D(const Vector3& from, const Vector3& target) {
    const Vector3 d = from - target;
    // The factor turns radians into degrees. Up lies 90 degrees ahead of +x, hence the
    // subtraction: with `from` straight above `target`, atan2 gives 90 and the rotation is 0.
    const float angle = std::atan2(d.y, d.x) * 57.29578f - 90.0f;
    return engine::Quaternion::AngleAxis(angle, Vector3::Forward());
}

float MathHelper::AngleOnCircle(const Vector3& circleCenter, const Vector3& pointOnCircle) {
    return std::atan2(pointOnCircle.y - circleCenter.y, pointOnCircle.x - circleCenter.x);
}

float MathHelper::AngleOnCircle3D(const Vector3& circleCenter, const Vector3& point) {
    return std::atan2(point.z - circleCenter.z, point.x - circleCenter.x);
}

Vector3 MathHelper::MoveInCircle(const Vector3& circleCenter, float radius, float angleOnCircle, float angularVelocity,
                                 bool clockWise) {
    // The advanced angle is not handed back. A caller has to advance its own angle each frame, or
    // the point stays about one step from where it started.
    const float a = angleOnCircle + (clockWise ? -1.0f : 1.0f) * angularVelocity * engine::Time::Delta();
    return {circleCenter.x + std::cos(a) * radius, circleCenter.y + std::sin(a) * radius, 0.0f};
}

Vector3 MathHelper::MoveInCircleByAngle3D(const Vector3& circleCenter, float startAngle, float angle) {
    return {circleCenter.x + std::cos(startAngle + angle), 0.0f, circleCenter.z + std::sin(startAngle + angle)};
}

// The radius is fixed at 1, the angle is in radians, and z is set to 0 instead of being taken from
// the centre.
Vector3 MathHelper::PointOnCircle(const Vector3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), circleCenter.y + std::sin(angle), 0.0f};
}

Vector3 MathHelper::PointOnCircle3D(const Vector3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), 0.0f, circleCenter.z + std::sin(angle)};
}

Vector3 MathHelper::RotateByAngle(const Vector3& vector, float angle) {
    // Only the direction survives: length and y are dropped. A zero vector counts as angle 0, so
    // the result then points along `angle` itself.
    const float a = std::atan2(vector.z, vector.x) + angle;
    return {std::cos(a), 0.0f, std::sin(a)};
}

engine::Transform* MathHelper::GetClosest(const Vector3& referencePoint, const std::vector<engine::Transform*>& objects,
                                          float maxDistance) {
    engine::Transform* best = nullptr;
    // Starting from the limit lets one strict comparison serve both as range check and as search
    // for the nearest.
    float bestDistance = maxDistance;
    for (engine::Transform* t : objects) {
        if (!t) continue;
        const float d = Vector3::Distance(t->Position(), referencePoint);
        if (d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

Vector3 MathHelper::GetClosest(const Vector3& referencePoint, const std::vector<Vector3>& objects) {
    const float inf = std::numeric_limits<float>::infinity();
    Vector3 best{-inf, -inf, -inf};
    float bestDistance = inf;
    for (const Vector3& p : objects) {
        const float d = Vector3::Distance(p, referencePoint);
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

float MathHelper::NormalizeAngle(float eulerAngle) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270,
    // while 725 gives 5 directly.
    float r = std::fmod(eulerAngle, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;  // a tiny negative remainder rounds up to 360
    return r;
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    // Finds the whole turns that bring the range nearest to the angle. For -30..30 and 350,
    // floor(530 / 360) is 1, so the limits become 330..390 and 350 is kept; 300 would be raised to
    // 330. The result stays in the input's turn and is not normalised.
    const float a = std::floor((angle - ((min + max) / 2.0f - 180.0f)) / 360.0f) * 360.0f;
    return Mathf::Clamp(angle, a + min, a + max);
}

engine::Quaternion MathHelper::RoundRotation2D(const engine::Quaternion& rotation, float anglePrecision) {
    // Written as a negation so that a NaN precision is turned away too.
    if (!(anglePrecision > 0.0f)) return rotation;
    const Vector3 euler = rotation.EulerAngles();
    // Adding a half before floor sends ties upwards: 67.5 at precision 45 gives floor(1.5 + 0.5) =
    // 2, so 90.
    const float rounded = std::floor(euler.z / anglePrecision + 0.5f) * anglePrecision;
    return engine::Quaternion::Euler(euler.x, euler.y, rounded);
}

Vector3 MathHelper::LimitMagnitude(const Vector3& v, float maxMagnitude) {
    return v.Length() > maxMagnitude ? v.Normalised() * maxMagnitude : v;
}

engine::Colour MathHelper::MakeRandomColour(engine::Random& random) {
    return random.ColourHSV(0.0f, 0.8f, 0.5f, 0.8f, 0.8f, 1.0f);
}

engine::Colour MathHelper::HexToColor(std::string_view hexCode) {
    engine::Colour out = engine::Colour::Clear();
    const std::string text = "#" + std::string(hexCode);
    // A fresh clear colour is returned on failure, whatever the parser may have left in `out`.
    if (!engine::TryParseHtml(text, out)) return engine::Colour::Clear();
    return out;
}

std::string MathHelper::ColorToHex(const engine::Colour& colour) { return engine::ToHexRGBA(colour); }

bool MathHelper::AreColoursEqual(const engine::Colour& c1, const engine::Colour& c2, float tolerance) {
    // The comparisons are strict, so a tolerance of 0 makes even identical colours unequal.
    return std::fabs(c1.r - c2.r) < tolerance && std::fabs(c1.g - c2.g) < tolerance &&
           std::fabs(c1.b - c2.b) < tolerance && std::fabs(c1.a - c2.a) < tolerance;
}

}  // namespace BRGameplay
