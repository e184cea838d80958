#pragma once
// Bounds: an axis-aligned box (centre and half-size extents) for culling,
// trigger volumes and "is it inside the yard" checks. Rect, its 2D cousin,
// comes with this header too.

#include <cmath>

#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

struct Bounds {
    Vector3 centre;
    Vector3 extents;  // half the size on each axis

    static constexpr Bounds FromCentreSize(const Vector3& centre, const Vector3& size) {
        return {centre, size * 0.5f};
    }
    static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
    constexpr Vector3 Min() const { return centre - extents; }
    constexpr Vector3 Max() const { return centre + extents; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        centre = min + extents;
    }

    // Points on the surface count as inside.
    constexpr bool Contains(const Vector3& p) const {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching boxes intersect.
    constexpr bool Intersects(const Bounds& o) const {
        const Vector3 aLo = Min(), aHi = Max(), bLo = o.Min(), bHi = o.Max();
        return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z &&
               aHi.z >= bLo.z;
    }
    // Grows to include p.
    constexpr void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    constexpr void Encapsulate(const Bounds& o) {
        SetMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
    }
    // Grows by `amount` in total on every axis (half on each side).
    constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    // The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& p) const {
        const Vector3 lo = Min(), hi = Max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    constexpr float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).SqrLength(); }

    // Distance along the ray to where it enters the box (0 when the origin
    // is inside). A miss answers false and leaves hitDistance untouched.
    bool IntersectRay(const Ray& ray, float& hitDistance) const {
        const Vector3 lo = Min(), hi = Max();
        float tNear = 0.0f;
        float tFar = Mathf::POSITIVE_INFINITY;
        for (int axis = 0; axis < 3; ++axis) {
            const float o = ray.origin[axis];
            const float d = ray.direction[axis];
            if (std::abs(d) < 1e-12f) {
                // Parallel to this slab: inside it or never.
                if (o < lo[axis] || o > hi[axis]) return false;
                continue;
            }
            float t0 = (lo[axis] - o) / d;
            float t1 = (hi[axis] - o) / d;
            if (t0 > t1) {
                const float t = t0;
                t0 = t1;
                t1 = t;
            }
            tNear = Mathf::Max(tNear, t0);
            tFar = Mathf::Min(tFar, t1);
            if (tNear > tFar) return false;
        }
        hitDistance = tNear;
        return true;
    }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.centre == b.centre && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
