#pragma once
// Quaternion: a rotation in the engine's left-handed space (+x right,
// +y up, +z forward). Angles are in degrees.
//
// Euler angles (x, y, z), also called pitch, yaw and roll, are applied Z
// first, then X, then Y, each about the fixed world axes:
//     Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward)
// so positive x pitches Forward down, positive y turns Forward towards Right,
// positive z rolls Right towards Up. EulerAngles() answers each angle in
// [0, 360) with x taken in [-90, 90] (so 270 for -90) and, at the gimbal
// lock (x = +-90), all of the heading put into y and z = 0.
//
// q * r rotates by r first, then q. q * v rotates the vector v.

#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation by `degrees` about axis (need not be unit); a zero axis gives
    // the identity.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Orientation whose Forward is `forward` and whose Up is as close to `up`
    // as forward allows. A zero forward gives the identity; an up parallel to
    // forward gives the shortest turn from Forward to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // Shortest rotation taking the direction `from` onto `to`; identity if
    // either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Rotation whose images of Right, Up and Forward are the given unit,
    // mutually perpendicular, left-handed axes.
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two orientations, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc: cheaper than
    // Slerp, same endpoints, uneven speed. t clamped to [0, 1].
    static Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion NlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return Nlerp(a, b, t); }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        return NlerpUnclamped(a, b, t);
    }
    // Turns from towards to by at most maxDegrees, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static Quaternion Inverse(const Quaternion& q) { return q.Inverse(); }
    static Quaternion Normalise(const Quaternion& q) { return q.Normalised(); }

    // Unit length; a (near) zero quaternion gives the identity.
    Quaternion Normalised() const;
    void Normalise() { *this = Normalised(); }
    // The opposite rotation (a zero quaternion gives the identity).
    Quaternion Inverse() const;
    // Euler angles in degrees, each in [0, 360); see the header comment.
    Vector3 EulerAngles() const;
    // Angle in degrees [0, 360] and unit axis; the identity gives 0 about +x.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the (unit) rotation q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part of q.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

inline Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }

// Exact component comparison; use ApproxEqual to compare rotations.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

// True when a and b are the same rotation within eps degrees (q and -q are
// the same rotation).
bool ApproxEqual(const Quaternion& a, const Quaternion& b, float epsDegrees = 1e-3f);

inline constexpr float Dot(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b); }
inline float Angle(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::Slerp(a, b, t); }
inline Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::Nlerp(a, b, t); }

}  // namespace engine
