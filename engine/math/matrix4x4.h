#pragma once
// Matrix4x4: affine placements (translate, rotate, scale) and camera
// projections. Column-major storage, column vectors: m[col * 4 + row], and
// A * B applies B first. Points are transformed as (x, y, z, 1), vectors as
// (x, y, z, 0).
//
// View and projection follow the engine's own left-handed space: the camera
// looks along +z, +y is up, +x is right. Perspective and Ortho map that view
// space onto clip space with x, y, z in [-1, 1] after the divide (near -> -1,
// far -> +1), w = view z for perspective.

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // zero matrix by default; use Identity() for a placement

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    // Scale first, then rotate, then translate.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-view matrix of a camera at eye looking at target (the inverse
    // of its placement TRS(eye, LookRotation(target - eye, up), One)).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::Up());

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    // Translation part of an affine matrix.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation of an affine matrix without shear (scale divided out).
    Quaternion GetRotation() const;
    // Lengths of the basis columns.
    Vector3 GetScale() const;

    float Determinant() const;
    // General inverse, computed in double. A matrix that is singular within
    // float precision (or holds NaN/infinity) has none: Inverse() then gives
    // the zero matrix, TryInverse answers false and leaves `out` untouched,
    // and Determinant() answers 0.
    Matrix4x4 Inverse() const;
    bool TryInverse(Matrix4x4& out) const;
    Matrix4x4 Transpose() const;
    bool IsIdentity() const;

    // Full transform with perspective divide. A result with w == 0 (a point
    // at infinity) comes back undivided rather than as infinities.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point: ignores the bottom row, no divide.
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction or offset: the upper 3x3 only.
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);

}  // namespace engine
