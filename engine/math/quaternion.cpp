#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double DEG2RAD_D = 3.14159265358979323846 / 180.0;
constexpr double RAD2DEG_D = 180.0 / 3.14159265358979323846;

// Wraps degrees into [0, 360) as a float, including the values that only
// reach 360 through rounding to float.
float WrapDegrees360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;
    return f;
}

}  // namespace

Quaternion Quaternion::FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Columns of the rotation matrix are right, up, forward.
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    // Pick the largest of w, x, y, z to divide by, for precision.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalised();
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.Normalised();
    if (n == Vector3::Zero()) return Identity();
    const float half = degrees * Mathf::DEG2RAD * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const double hx = xDegrees * DEG2RAD_D * 0.5;
    const double hy = yDegrees * DEG2RAD_D * 0.5;
    const double hz = zDegrees * DEG2RAD_D * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // Y * X * Z expanded.
    const double w = cy * cx * cz + sy * sx * sz;
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Vector3 Quaternion::EulerAngles() const {
    // Work in double: near the gimbal lock the split between y and z is
    // ill-conditioned and float noise would show in the round trip.
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (!(n > 1e-12)) return {};
    qx /= n;
    qy /= n;
    qz /= n;
    qw /= n;
    // Rotation matrix entries used by the Y * X * Z decomposition:
    //   m12 = -sin(x), m02 = sin(y)cos(x), m22 = cos(y)cos(x),
    //   m10 = cos(x)sin(z), m11 = cos(x)cos(z).
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qy * qw);
    const double m10 = 2.0 * (qx * qy + qz * qw);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qx * qw);
    const double m20 = 2.0 * (qx * qz - qy * qw);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    const double ax = std::atan2(-m12, cosX);
    double ay;
    double az;
    if (cosX > 1e-6) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: y and z turn about the same axis; give it all to y.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees360(ax * RAD2DEG_D), WrapDegrees360(ay * RAD2DEG_D), WrapDegrees360(az * RAD2DEG_D)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalised();
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vector3::Right();
        return;
    }
    degrees = 2.0f * std::atan2(s, q.w) * Mathf::RAD2DEG;
    axis = {q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::Normalised() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (!(n > 1e-12f)) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Inverse() const {
    const float sq = Dot(*this, *this);
    if (!(sq > 1e-24f)) return Identity();
    return {-x / sq, -y / sq, -z / sq, w / sq};
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalised();
    const Vector3 b = to.Normalised();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalised();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalised();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.Length() < NORMALISE_EPSILON) return FromToRotation(Vector3::Forward(), f);
    r.Normalise();
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The relative rotation's vector part is sin(angle/2): precise for small
    // angles, where acos of the dot loses most of its digits.
    const Quaternion r = a.Normalised().Inverse() * b.Normalised();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::abs(r.w)) * Mathf::RAD2DEG;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion qa = a.Normalised();
    Quaternion qb = b.Normalised();
    float cosTheta = Dot(qa, qb);
    if (cosTheta < 0.0f) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) return NlerpUnclamped(qa, qb, t);
    const float theta = std::acos(Mathf::Min(cosTheta, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb}
        .Normalised();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::NlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flip b onto a's hemisphere so the blend takes the shorter arc.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    const float v = t * sign;
    return Quaternion{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}.Normalised();
}

Quaternion Quaternion::Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    return NlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

bool ApproxEqual(const Quaternion& a, const Quaternion& b, float epsDegrees) {
    return Quaternion::Angle(a, b) <= epsDegrees;
}

}  // namespace engine
