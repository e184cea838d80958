#pragma once
// Ray: a half-line from an origin along a unit direction, for picking,
// line-of-sight and ground probes.

#include "engine/math/vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();  // unit length, or zero for a degenerate ray

    // The direction is normalised; a zero direction stays zero and the ray
    // then hits nothing.
    static Ray FromTo(const Vector3& origin, const Vector3& target) { return {origin, (target - origin).Normalised()}; }
    static Ray Make(const Vector3& origin, const Vector3& direction) { return {origin, direction.Normalised()}; }

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
