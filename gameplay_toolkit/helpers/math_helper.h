#pragma once
// MathHelper: vector, angle, circle and colour arithmetic shared by the
// toolkit's movement and UI helpers. Angles are in degrees unless a name or
// comment says radians; "2D" operations work in the x-y plane, "3D" circle
// operations in the x-z plane.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/platform/random.h"

namespace engine {
class Transform;
}

namespace BRGameplay {

class MathHelper {
public:
    static engine::Vector2 Abs(const engine::Vector2& v);
    static engine::Vector3 Abs(const engine::Vector3& v);
    static engine::Vector4 Abs(const engine::Vector4& v);

    // An empty input range (inMin == inMax) maps everything to outMin.
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // The same, limited to the output range (in either order).
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    // An empty source range maps everything to from2.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // minValue..maxValue by where key lies in minKey..maxKey, limited; with
    // minKey == maxKey the key is either below (minValue) or at/over (maxValue).
    static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);
    // A to the power n by repeated multiplication, wrapping on overflow as
    // 64-bit arithmetic does; 1 for n <= 0.
    static int64_t LongPower(int64_t a, int n);

    // Unsigned angle between +x and vec2 - vec1, negative when vec2.y < vec1.y.
    static float AngleBetween(const engine::Vector2& vec1, const engine::Vector2& vec2);
    // The same on the x and y parts, negative when vec2.z < vec1.z.
    static float AngleBetween3D(const engine::Vector3& vec1, const engine::Vector3& vec2);
    // Unit direction from `from` to `target`; zero when they coincide.
    static engine::Vector3 DirectionTo(const engine::Vector3& from, const engine::Vector3& target);
    static engine::Vector3 PerpendicularVector2D(const engine::Vector3& vector, bool left = true);
    // Rotated about the z axis (positive turns +x towards +y).
    static engine::Vector3 RotateDirectionByAngle(const engine::Vector3& direction, float angle);
    // A rotation about the forward axis that turns a sprite's up from
    // `target` towards `from`.
    static engine::Quaternion LookAt2D(const engine::Vector3& from, const engine::Vector3& target);

    // Radians.
    static float AngleOnCircle(const engine::Vector3& circleCenter, const engine::Vector3& pointOnCircle);
    static float AngleOnCircle3D(const engine::Vector3& circleCenter, const engine::Vector3& point);
    // The point `radius` from the centre at angleOnCircle advanced by
    // angularVelocity (radians per second) over this frame's delta time.
    static engine::Vector3 MoveInCircle(const engine::Vector3& circleCenter, float radius, float angleOnCircle,
                                        float angularVelocity, bool clockWise = false);
    static engine::Vector3 MoveInCircleByAngle3D(const engine::Vector3& circleCenter, float startAngle, float angle);
    static engine::Vector3 PointOnCircle(const engine::Vector3& circleCenter, float angle);
    static engine::Vector3 PointOnCircle3D(const engine::Vector3& circleCenter, float angle);
    // The unit x-z vector at the vector's x-z angle plus `angle` (radians).
    static engine::Vector3 RotateByAngle(const engine::Vector3& vector, float angle);

    // The nearest transform strictly closer than maxDistance, the first on
    // ties; null entries are skipped; null when none qualifies.
    static engine::Transform* GetClosest(const engine::Vector3& referencePoint,
                                         const std::vector<engine::Transform*>& objects,
                                         float maxDistance = std::numeric_limits<float>::infinity());
    // The nearest point, the first on ties; (-inf, -inf, -inf) for none.
    static engine::Vector3 GetClosest(const engine::Vector3& referencePoint,
                                      const std::vector<engine::Vector3>& objects);

    // Into [0, 360).
    static float NormalizeAngle(float eulerAngle);
    // Limits an angle to [min, max] in the turn of the circle nearest to the
    // middle of that range.
    static float ClampAngle(float angle, float min, float max);
    // The z rotation rounded to the nearer multiple of anglePrecision (the
    // upper one on ties); unchanged for a precision <= 0.
    static engine::Quaternion RoundRotation2D(const engine::Quaternion& rotation, float anglePrecision);
    static engine::Vector3 LimitMagnitude(const engine::Vector3& v, float maxMagnitude);

    static engine::Colour MakeRandomColour(engine::Random& random = engine::Random::Shared());
    // "RRGGBB" or "RRGGBBAA" (or the short forms) without '#'; transparent
    // black when it cannot be read.
    static engine::Colour HexToColor(std::string_view hexCode);
    // "RRGGBBAA", upper case.
    static std::string ColorToHex(const engine::Colour& colour);
    // Every channel differs by less than tolerance.
    static bool AreColoursEqual(const engine::Colour& colour1, const engine::Colour& colour2, float tolerance = 0.02f);
};

}  // namespace BRGameplay
