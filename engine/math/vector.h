/*
 * Plain value types with public fields: float vectors of two to four components and integer grid
 * vectors of two and three. The maths sits in static members of the structs, and the free
 * functions further down forward to them so that callers can write Dot(a, b) without naming the
 * type. Member bodies inside the structs work component by component because the arithmetic
 * operators are declared after the structs. SmoothDamp and the Vector3 Slerp pair are defined near
 * the end for the same reason, since they use those operators. The hash specialisations at the
 * bottom make the integer vectors usable as keys in unordered containers.
 */
#pragma once
// Vector2, Vector3, Vector4 and the integer grid vectors: the value types for
// positions, directions, offsets and scales throughout the engine.
//
// Space is left-handed: +x right, +y up, +z forward. Cross(Right, Up) is
// Forward, and a positive rotation about an axis turns clockwise when seen
// looking along that axis (Forward turns towards Right about Up).
//
// Every operation is zero-safe: normalising or measuring the angle of a
// vector shorter than NORMALISE_EPSILON gives zero, never NaN.

#include <cmath>
#include <cstddef>
#include <functional>

#include "engine/math/mathf.h"

namespace engine {

// Vectors shorter than this have no usable direction.
inline constexpr float NORMALISE_EPSILON = 1e-5f;

// An aggregate with no constructors: {x, y} builds one and {} gives zero, which is what the early
// returns below rely on. Field order is therefore part of the interface.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }

    // There is no range check: 0 answers x and any other index answers y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vector2 Normalised() const {
        const float len = Length();
        // Written as !(len >= ...) rather than len < ... so that a NaN length also ends here and
        // gives zero. Otherwise (3, 4) has length 5 and gives (0.6, 0.8).
        if (!(len >= NORMALISE_EPSILON)) return {};
        return {x / len, y / len};
    }
    void Normalise() { *this = Normalised(); }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // s must not be zero. It is taken by value, so v /= v.x divides both components by the old x.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product: positive when b is counter-clockwise of a.
    static constexpr float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
    // Component by component product. It has a name because no operator* takes two vectors.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2{a.x - b.x, a.y - b.y}.Length(); }
    // t is not limited: from 0 to 10, t = 1.5 gives 15. t = 0 gives a exactly, while t = 1 can
    // miss b by a rounding error.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
        const Vector2 d{target.x - current.x, target.y - current.y};
        const float len = d.Length();
        // Returning target itself, not a computed point, lets a caller that repeats the step
        // finish with an exact == test. The len == 0 test matters when maxDelta is negative, where
        // the first test fails and the division below would be 0 / 0.
        if (len <= maxDelta || len == 0.0f) return target;
        // From (0, 0) to (3, 4) with maxDelta 2, len is 5 and the result is (1.2, 1.6). A negative
        // maxDelta steps away from target.
        return {current.x + d.x / len * maxDelta, current.y + d.y / len * maxDelta};
    }
    // Unsigned angle in degrees, [0, 180]; 0 when either is (near) zero.
    static float Angle(const Vector2& a, const Vector2& b) {
        if (a.Length() < NORMALISE_EPSILON || b.Length() < NORMALISE_EPSILON) return 0.0f;
        // Cross and Dot carry the same factor, the product of both lengths, so atan2 needs no
        // normalised input. For (1, 0) and (0, -1) they are -1 and 0, giving -90 degrees, which
        // abs turns into 90.
        return std::abs(std::atan2(Cross(a, b), Dot(a, b))) * Mathf::RAD2DEG;
    }
    // Signed angle in degrees, (-180, 180]; positive counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        if (from.Length() < NORMALISE_EPSILON || to.Length() < NORMALISE_EPSILON) return 0.0f;
        return std::atan2(Cross(from, to), Dot(from, to)) * Mathf::RAD2DEG;
    }
    // Mirrors direction about the plane (line) with the given unit normal.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        // Direction (1, -1) on normal (0, 1) has dot -1, so f is 2 and the result is (1, 1). The
        // normal must be unit length: (0, 2) would give (1, 7).
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y};
    }
    // Counter-clockwise perpendicular.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sq = v.SqrLength();
        // Comparing squares saves the square root for vectors that are short enough. An infinite
        // maxLength passes here and returns v unchanged, and a zero v also leaves here, before the
        // division.
        if (sq <= maxLength * maxLength) return v;
        // For (3, 4) and maxLength 2, s is 2 / 5 = 0.4 and the result is (1.2, 1.6). maxLength
        // should not be negative, since squaring hides the sign above but s keeps it and reverses
        // the vector.
        const float s = maxLength / std::sqrt(sq);
        return {v.x * s, v.y * s};
    }
    // Taken per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2), the
    // minimum corner of the box around both.
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // velocity is state that the caller owns: it is read and rewritten by the call, so keep one
    // per followed value, start it at zero and pass it back on the next step.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float dt, float maxSpeed = Mathf::POSITIVE_INFINITY);
};

// Also an aggregate, so {x, y, z} follows the field order and {} is zero.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

    // Indices other than 0 and 1 answer z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vector3 Normalised() const {
        const float len = Length();
        // The result for a too short vector must be exactly zero: Quaternion::AngleAxis,
        // FromToRotation and LookRotation compare it with Zero() to detect a missing direction,
        // and a Plane or Ray built from it then hits nothing.
        if (!(len >= NORMALISE_EPSILON)) return {};
        return {x / len, y / len, z / len};
    }
    void Normalise() { *this = Normalised(); }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: swapping a and b negates the result. Its length is the product of both
    // lengths times the sine of the angle between them, so parallel vectors give zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Length();
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps towards target by at most maxDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        const Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        const float len = d.Length();
        // As in Vector2, arrival returns target exactly, and the zero test protects the division
        // below when maxDelta is negative.
        if (len <= maxDelta || len == 0.0f) return target;
        const float s = maxDelta / len;
        return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
    }
    // Unsigned angle in degrees, [0, 180]; 0 when either is (near) zero.
    static float Angle(const Vector3& a, const Vector3& b) {
        // The same cutoff as Normalised, so a vector too short to have a direction has no angle
        // either.
        if (a.Length() < NORMALISE_EPSILON || b.Length() < NORMALISE_EPSILON) return 0.0f;
        // atan2 keeps small angles precise where acos of the dot would not.
        return std::atan2(Cross(a, b).Length(), Dot(a, b)) * Mathf::RAD2DEG;
    }
    // Angle in degrees from `from` to `to`, positive when the turn is a
    // positive (clockwise-looking-along) rotation about axis.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        const float angle = Angle(from, to);
        // Only the sign of the dot is used, so axis need not be unit length. Forward to Right has
        // cross (0, 1, 0), which gives +90 about Up, and the reverse gives -90. The size is the
        // full 3D angle, not the angle as seen along axis, and a dot of zero, as for opposite
        // vectors, keeps it positive.
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }
    // Component of v along onNormal; zero for a (near) zero normal.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sq = onNormal.SqrLength();
        if (sq < NORMALISE_EPSILON * NORMALISE_EPSILON) return {};
        // Dividing by the squared length makes onNormal's own length cancel out, so it need not be
        // unit. For v = (3, 4, 0) and onNormal = (2, 0, 0), f is 6 / 4 = 1.5 and the result is (3,
        // 0, 0).
        const float f = Dot(v, onNormal) / sq;
        return {onNormal.x * f, onNormal.y * f, onNormal.z * f};
    }
    // v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        // A (near) zero planeNormal makes p zero, so v comes back unchanged.
        const Vector3 p = Project(v, planeNormal);
        return {v.x - p.x, v.y - p.y, v.z - p.z};
    }
    // Mirrors direction about the plane with the given unit normal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        // A unit normal keeps the length of direction, and a zero normal returns direction
        // unchanged.
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y, f * normal.z + direction.z};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.SqrLength();
        // An infinite maxLength returns v here, which is how SmoothDamp works without a speed
        // limit.
        if (sq <= maxLength * maxLength) return v;
        const float s = maxLength / std::sqrt(sq);
        return {v.x * s, v.y * s, v.z * s};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Turns a towards b along the arc between them while blending their
    // lengths: for directions and orbiting offsets. t is clamped to [0, 1].
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Here t may leave [0, 1]: t = 2 turns twice the angle between a and b, and the length is
    // extrapolated by the same t.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Same contract as the Vector2 form: velocity must persist between calls. maxSpeed is in units
    // per second if smoothTime and dt are in seconds.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float dt, float maxSpeed = Mathf::POSITIVE_INFINITY);
};

// A smaller set of operations than Vector2 and Vector3. Its compound assignments are free
// functions further down, not members.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Indices other than 0, 1 and 2 answer w, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float SqrLength() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vector4 Normalised() const {
        const float len = Length();
        // w counts towards the length like the other components. This is not a division by w.
        if (!(len >= NORMALISE_EPSILON)) return {};
        return {x / len, y / len, z / len, w / len};
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
};

// Integer cell coordinates with exact equality and a std::hash below. Converting to or from float
// takes a named call, so a rounding mode is chosen in plain sight.
struct Vector2Int {
    int x = 0;
    int y = 0;

    static constexpr Vector2Int Zero() { return {0, 0}; }
    static constexpr Vector2Int One() { return {1, 1}; }
    static constexpr Vector2Int Up() { return {0, 1}; }
    static constexpr Vector2Int Down() { return {0, -1}; }
    static constexpr Vector2Int Right() { return {1, 0}; }
    static constexpr Vector2Int Left() { return {-1, 0}; }

    // A float holds whole numbers exactly up to 16777216; beyond that neighbouring cells can
    // convert to the same value.
    constexpr Vector2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
};

// The three-axis counterpart of Vector2Int, with the same explicit conversions and a hash built on
// the 2D one.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }
    static constexpr Vector3Int Up() { return {0, 1, 0}; }
    static constexpr Vector3Int Down() { return {0, -1, 0}; }
    static constexpr Vector3Int Forward() { return {0, 0, 1}; }
    static constexpr Vector3Int Back() { return {0, 0, -1}; }
    static constexpr Vector3Int Right() { return {1, 0, 0}; }
    static constexpr Vector3Int Left() { return {-1, 0, 0}; }

    constexpr Vector3 ToVector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
};

// Operators ------------------------------------------------------------------
// == and != compare exactly; use ApproxEqual for computed values.

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
// There is no zero check here, so callers test the divisor first, as SlerpUnclamped does with its
// lengths.
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
// The scalar-first form is needed by SmoothDampVector, which writes omega * change.
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
// Exact comparison is enough for testing against Zero() after Normalised, because that returns
// literal zeros. A vector holding NaN is not equal even to itself.
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
// Built on the binary operators above, so the component arithmetic is written in one place.
constexpr Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float s) { return a = a * s; }
constexpr Vector4& operator/=(Vector4& a, float s) { return a = a / s; }
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

// Plain signed arithmetic: coordinates must stay within int range, as overflow is undefined
// behaviour.
constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(const Vector2Int& v) { return {-v.x, -v.y}; }
constexpr Vector2Int operator*(const Vector2Int& v, int s) { return {v.x * s, v.y * s}; }
constexpr Vector2Int operator*(int s, const Vector2Int& v) { return {v.x * s, v.y * s}; }
constexpr Vector2Int& operator+=(Vector2Int& a, const Vector2Int& b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, const Vector2Int& b) { return a = a - b; }
// Must agree with the std::hash below: both read x and y, so equal vectors hash alike. A new field
// would have to go into both.
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2Int& a, const Vector2Int& b) { return !(a == b); }

constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3Int operator-(const Vector3Int& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3Int operator*(const Vector3Int& v, int s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3Int operator*(int s, const Vector3Int& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3Int& operator+=(Vector3Int& a, const Vector3Int& b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, const Vector3Int& b) { return a = a - b; }
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(const Vector3Int& a, const Vector3Int& b) { return !(a == b); }

// Free forms of the common operations --------------------------------------

inline bool ApproxEqual(const Vector2& a, const Vector2& b, float eps = 1e-5f) {
    // Checks the axes separately, so the accepted region is a box and not a circle. eps is
    // absolute: near 1000 neighbouring floats are about 0.00006 apart, so the default there
    // accepts only equal values.
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
}
inline bool ApproxEqual(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}
inline bool ApproxEqual(const Vector4& a, const Vector4& b, float eps = 1e-5f) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps &&
           std::abs(a.w - b.w) <= eps;
}

// The Vector2:: prefix is essential here and in the forwards below: an unqualified Dot would find
// this function again and recurse.
constexpr float Dot(const Vector2& a, const Vector2& b) { return Vector2::Dot(a, b); }
constexpr float Dot(const Vector3& a, const Vector3& b) { return Vector3::Dot(a, b); }
constexpr float Dot(const Vector4& a, const Vector4& b) { return Vector4::Dot(a, b); }
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }
constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2::Scale(a, b); }
constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3::Scale(a, b); }
inline float Distance(const Vector2& a, const Vector2& b) { return Vector2::Distance(a, b); }
inline float Distance(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b); }
constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return Vector2::Lerp(a, b, t); }
constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3::Lerp(a, b, t); }
constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return Vector4::Lerp(a, b, t); }
constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return Vector2::LerpUnclamped(a, b, t);
}
constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
// Here t is the target point and c the current one, not a blend fraction as in Lerp.
inline Vector2 MoveTowards(const Vector2& c, const Vector2& t, float maxDelta) {
    return Vector2::MoveTowards(c, t, maxDelta);
}
inline Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta) {
    return Vector3::MoveTowards(c, t, maxDelta);
}
inline float Angle(const Vector2& a, const Vector2& b) { return Vector2::Angle(a, b); }
inline float Angle(const Vector3& a, const Vector3& b) { return Vector3::Angle(a, b); }
// Only the 3D form has a free function; the 2D one is called as Vector2::SignedAngle.
inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Vector3::SignedAngle(from, to, axis);
}
inline Vector3 Project(const Vector3& v, const Vector3& onNormal) { return Vector3::Project(v, onNormal); }
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return Vector3::ProjectOnPlane(v, n); }
constexpr Vector2 Reflect(const Vector2& d, const Vector2& n) { return Vector2::Reflect(d, n); }
constexpr Vector3 Reflect(const Vector3& d, const Vector3& n) { return Vector3::Reflect(d, n); }
inline Vector2 ClampMagnitude(const Vector2& v, float maxLength) { return Vector2::ClampMagnitude(v, maxLength); }
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) { return Vector3::ClampMagnitude(v, maxLength); }
constexpr Vector2 Min(const Vector2& a, const Vector2& b) { return Vector2::Min(a, b); }
constexpr Vector3 Min(const Vector3& a, const Vector3& b) { return Vector3::Min(a, b); }
constexpr Vector2 Max(const Vector2& a, const Vector2& b) { return Vector2::Max(a, b); }
constexpr Vector3 Max(const Vector3& a, const Vector3& b) { return Vector3::Max(a, b); }

// Conversions: explicit so that a dropped or invented z is always visible.
constexpr Vector3 ToVector3(const Vector2& v, float z = 0.0f) { return {v.x, v.y, z}; }
constexpr Vector2 ToVector2(const Vector3& v) { return {v.x, v.y}; }
// Ground-plane views for top-down logic: (x, z) <-> (x, 0, y).
constexpr Vector2 ToVector2XZ(const Vector3& v) { return {v.x, v.z}; }
// The second component of v lands in z, and y is the height: (2, 5) with y = 1 gives (2, 1, 5),
// which ToVector2XZ turns back into (2, 5).
constexpr Vector3 FromVector2XZ(const Vector2& v, float y = 0.0f) { return {v.x, y, v.y}; }
// w is dropped, with no division by it.
constexpr Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }
constexpr Vector4 ToVector4(const Vector3& v, float w = 0.0f) { return {v.x, v.y, v.z, w}; }

// Out-of-line members ---------------------------------------------------------

namespace detail {

// The critically damped spring behind Vector2 and Vector3 SmoothDamp.
template <class V>
V SmoothDampVector(const V& current, const V& target, V& velocity, float smoothTime, float dt, float maxSpeed) {
    // A zero, negative or NaN dt leaves both position and velocity as they were, so a paused step
    // does not disturb the motion.
    if (!(dt > 0.0f)) return current;
    // The floor keeps the division below finite: omega is at most 20000.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Stands in for exp(-x) without calling it: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679. It
    // stays between 0 and 1 for positive x, so a long step decays further instead of blowing up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Speed is limited through the distance: with maxSpeed 10 and smoothTime 0.3 the spring sees a
    // gap of at most 3 units, however far the target is.
    const V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Keeps the real target for the overshoot test, because clampedTarget may be a nearer point on
    // the way to it.
    const V goal = target;
    const V clampedTarget = current - change;
    // Uses the incoming velocity, so it must come before the next line overwrites it. From 0 to 10
    // at rest, with smoothTime 1 and dt 0.5, omega is 2, change is -10 and temp is -10; velocity
    // becomes 20 * 0.3683 = 7.37 and output 10 - 20 * 0.3683 = 2.63.
    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V output = clampedTarget + (change + temp) * decay;
    // Arrived or passed the goal this step: stop on it.
    if (V::Dot(goal - current, output - goal) > 0.0f) {
        // The dot is positive when output lies beyond goal as seen from current: 0, goal 10 and
        // output 10.5 give 10 * 0.5 = 5. Velocity is cleared as well, or the leftover speed would
        // carry the next step past the goal.
        output = goal;
        velocity = {};
    }
    return output;
}

}  // namespace detail

// The template takes its vector type from the arguments, so the 2D and 3D forms share one spring
// and need only operators, Dot and ClampMagnitude from the type.
inline Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                                   float smoothTime, float dt, float maxSpeed) {
    return detail::SmoothDampVector(current, target, velocity, smoothTime, dt, maxSpeed);
}

inline Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                                   float smoothTime, float dt, float maxSpeed) {
    return detail::SmoothDampVector(current, target, velocity, smoothTime, dt, maxSpeed);
}

// Splits both inputs into length and direction, blends the lengths linearly and rotates the
// direction by a fraction of the angle. From (2, 0, 0) to (0, 0, 4) at t = 0.5, the length is 3
// and the turn 45 degrees, giving about (2.12, 0, 2.12).
inline Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lenA = a.Length();
    const float lenB = b.Length();
    // Without a direction at one end there is no arc to follow, so the blend is a straight line.
    // This also keeps the divisions below away from zero.
    if (lenA < NORMALISE_EPSILON || lenB < NORMALISE_EPSILON) return LerpUnclamped(a, b, t);
    const Vector3 da = a / lenA;
    const Vector3 db = b / lenB;
    const float length = lenA + (lenB - lenA) * t;
    // Rounding can push the dot of two unit vectors slightly past 1, where acos would give NaN.
    const float cosAngle = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    // This cosine is an angle of about 1.8 degrees. Below it the cross product gets too short to
    // give a reliable axis. The straight blend falls slightly inside the unit circle, hence the
    // Normalised before the length is applied.
    if (cosAngle > 0.9995f) {
        // Nearly parallel: the arc is a straight line at this precision.
        return LerpUnclamped(da, db, t).Normalised() * length;
    }
    Vector3 axis = Cross(da, db);
    // Nearly parallel inputs have already returned, so a vanishing cross product here means
    // opposite directions. Up serves as the helper unless da is itself close to vertical, where
    // its cross with da would be nearly zero too; Right replaces it then.
    if (axis.Length() < NORMALISE_EPSILON) {
        // Opposite: any perpendicular axis is as short as any other.
        axis = Cross(da, std::abs(da.y) < 0.9f ? Up() : Right());
    }
    // The cross product's length is the sine of the angle, so without this the sideways part of
    // the rotation would come out too small.
    axis.Normalise();
    const float angle = std::acos(cosAngle) * t;
    // Rodrigues' rotation of da about axis; da is perpendicular to axis.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Cross(axis, da) is the unit vector a quarter turn from da towards db, so the cosine and sine
    // weights trace the arc. The formula's third term, along axis, is zero because da is
    // perpendicular to axis.
    const Vector3 dir = da * c + Cross(axis, da) * s;
    return dir * length;
}

inline Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

}  // namespace engine

// Grid vectors as hash keys (tile and cell maps).
template <>
struct std::hash<engine::Vector2Int> {
    std::size_t operator()(const engine::Vector2Int& v) const noexcept {
        // Going through unsigned first stops a negative coordinate from being sign-extended where
        // size_t is 64 bits: with a 32-bit int, -1 becomes 4294967295 on either width.
        const auto ux = static_cast<std::size_t>(static_cast<unsigned>(v.x));
        const auto uy = static_cast<std::size_t>(static_cast<unsigned>(v.y));
        // The arithmetic binds tighter than ^, so this is the scaled x combined with the whole
        // bracket. x and y are mixed differently, so that swapped pairs such as (1, 2) and (2, 1)
        // do not collide. The value depends on the width of size_t, so it should not be stored or
        // sent elsewhere.
        return ux * 0x9E3779B1u ^ (uy + 0x7F4A7C15u + (ux << 6) + (ux >> 2));
    }
};

// Placed outside namespace engine because a specialisation of a std template has to be declared in
// a scope that encloses std.
template <>
struct std::hash<engine::Vector3Int> {
    std::size_t operator()(const engine::Vector3Int& v) const noexcept {
        // Starts from the 2D hash of x and y and folds z in below, so a change to that hash
        // changes this one as well.
        std::size_t h = std::hash<engine::Vector2Int>{}(engine::Vector2Int{v.x, v.y});
        const auto uz = static_cast<std::size_t>(static_cast<unsigned>(v.z));
        return h ^ (uz + 0x9E3779B9u + (h << 6) + (h >> 2));
    }
};
