#pragma once
// Plane: the points p with Dot(normal, p) + distance == 0, normal unit
// length. Used for ground picking and camera framing.

#include <cmath>

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0.0f;

    // Plane through point with the given normal (normalised; a zero normal
    // gives a plane that nothing hits).
    static Plane FromNormalAndPoint(const Vector3& normal, const Vector3& point) {
        const Vector3 n = normal.Normalised();
        return {n, -Vector3::Dot(n, point)};
    }
    // Plane through three points; the normal follows Cross(b - a, c - a).
    static Plane FromPoints(const Vector3& a, const Vector3& b, const Vector3& c) {
        return FromNormalAndPoint(Vector3::Cross(b - a, c - a), a);
    }

    // Signed: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }

    // Distance along the ray to the plane when it hits in front of the
    // origin (or at it). A ray parallel to the plane, or pointing away from
    // it, misses and leaves hitDistance untouched.
    bool Raycast(const Ray& ray, float& hitDistance) const {
        const float denom = Vector3::Dot(normal, ray.direction);
        if (std::abs(denom) < 1e-7f) return false;
        const float t = -GetDistanceToPoint(ray.origin) / denom;
        if (!(t >= 0.0f)) return false;
        hitDistance = t;
        return true;
    }
};

}  // namespace engine
