#pragma once
// Bounds: an axis-aligned box (centre and half-size extents) for culling,
// trigger volumes and "is it inside the yard" checks. Rect, its 2D cousin,
// comes with this header too.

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
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.centre == b.centre && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
