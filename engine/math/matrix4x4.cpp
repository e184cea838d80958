/*
 * Builds placement, projection and view matrices, takes them apart again, and multiplies, compares
 * and inverts them. Rotate is a special case of TRS, while the projections fill in a zero matrix
 * and fall back to the identity when their ranges are degenerate. Determinant, TryInverse and
 * Inverse all rest on one elimination routine, so they share its test for what counts as singular.
 * Each operation works from its arguments or its own elements, with no shared state.
 */
#include "engine/math/matrix4x4.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace engine {

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 r = Identity();
    r.m[12] = offset.x;
    r.m[13] = offset.y;
    r.m[14] = offset.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::Zero(), rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    // The default matrix is all zero, so only the diagonal needs writing. The final 1 keeps a
    // point's w at 1.
    Matrix4x4 r;
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // The products below describe a pure rotation only for a unit quaternion; any other length
    // would leak into the result as extra scale. For 90 degrees about y, w and y are both about
    // 0.707, so yy = wy = 0.5: m[0] becomes 0 and m[8] becomes scale.z, which turns +z towards +x.
    const Quaternion q = rotation.Normalised();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Column 0: rotated Right * scale.x, and so on.
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float tanHalf = std::tan(fovYDegrees * Mathf::DEG2RAD * 0.5f);
    // Degenerate frustums have no projection; the identity keeps callers
    // drawing something rather than spreading infinities.
    if (!(tanHalf > 0.0f) || !(aspect > 0.0f) || !(std::isfinite(tanHalf)) || nearPlane == farPlane) {
        return Identity();
    }
    const float f = 1.0f / tanHalf;
    const float depth = farPlane - nearPlane;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // These two terms put near at -1 and far at +1 after the divide by z. With near 1 and far 3
    // they are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
    r(2, 2) = (farPlane + nearPlane) / depth;
    r(2, 3) = -2.0f * farPlane * nearPlane / depth;
    // Copies view z into w, which makes the later divide shrink distant points. r(3, 3) must stay
    // 0 for this to hold.
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    // An empty range on any axis would divide by zero below. Otherwise each axis is scaled to a
    // width of 2 and then centred: left 0 and right 4 give scale 0.5 and offset -1, so 0 maps to
    // -1 and 4 to 1.
    if (left == right || bottom == top || nearPlane == farPlane) return Identity();
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (farPlane - nearPlane);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Quaternion q = Quaternion::LookRotation(target - eye, up);
    const Vector3 right = q * Vector3::Right();
    const Vector3 camUp = q * Vector3::Up();
    const Vector3 forward = q * Vector3::Forward();
    // Inverse of a rotation is its transpose: the camera axes become rows.
    Matrix4x4 r = Identity();
    r(0, 0) = right.x;
    r(0, 1) = right.y;
    r(0, 2) = right.z;
    r(1, 0) = camUp.x;
    r(1, 1) = camUp.y;
    r(1, 2) = camUp.z;
    r(2, 0) = forward.x;
    r(2, 1) = forward.y;
    r(2, 2) = forward.z;
    // The translation is the eye position measured along each camera axis and negated, so the eye
    // itself lands on the view-space origin. With the eye at z = -5 looking along +z, the world
    // origin gets view z = 5.
    r(0, 3) = -Vector3::Dot(right, eye);
    r(1, 3) = -Vector3::Dot(camUp, eye);
    r(2, 3) = -Vector3::Dot(forward, eye);
    return r;
}

// A column is four consecutive elements, while a row in SetRow is every fourth one. The index must
// be 0 to 3; neither method checks it.
void Matrix4x4::SetColumn(int col, const Vector4& v) {
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    m[row] = v.x;
    m[4 + row] = v.y;
    m[8 + row] = v.z;
    m[12 + row] = v.w;
}

// Lengths are never negative, so a mirrored axis reports a positive scale. GetRotation does not
// report the mirroring either, so the two together cannot rebuild a mirrored matrix.
Vector3 Matrix4x4::GetScale() const {
    return {Vector3{m[0], m[1], m[2]}.Length(), Vector3{m[4], m[5], m[6]}.Length(),
            Vector3{m[8], m[9], m[10]}.Length()};
}

Quaternion Matrix4x4::GetRotation() const {
    Vector3 right = Vector3{m[0], m[1], m[2]}.Normalised();
    const Vector3 up = Vector3{m[4], m[5], m[6]}.Normalised();
    const Vector3 forward = Vector3{m[8], m[9], m[10]}.Normalised();
    // An axis scaled to zero has no direction left, so no rotation can be recovered from the
    // basis.
    if (right == Vector3::Zero() || up == Vector3::Zero() || forward == Vector3::Zero()) {
        return Quaternion::Identity();
    }
    // A mirrored basis is a rotation plus a negative x scale.
    if (Vector3::Dot(Vector3::Cross(right, up), forward) < 0.0f) right = -right;
    return Quaternion::FromBasis(right, up, forward);
}

namespace {

// Gauss-Jordan elimination with partial pivoting, in double. Answers false
// for a singular matrix. `det` receives the determinant either way.
bool Invert(const float (&src)[16], float (&dst)[16], double& det) {
    // The left half holds the source and the right half starts as the identity. Row operations
    // that turn the left half into the identity turn the right half into the inverse.
    double a[4][8];
    double columnMax[4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = src[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
            // Taken from the source before any elimination, so each column's singularity threshold
            // stays fixed while the rows change.
            columnMax[c] = std::fmax(columnMax[c], std::fabs(a[r][c]));
        }
    }
    det = 1.0;
    for (int col = 0; col < 4; ++col) {
        // Choosing the largest remaining entry avoids dividing by a zero or tiny diagonal element,
        // which would magnify rounding error.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        const double p = a[pivot][col];
        // The input is float: a pivot within a few float steps of the
        // column's own magnitude is rounding left over from a singular
        // matrix, not information. Relative to the column so that a small
        // but valid scale still inverts next to a large translation.
        if (!(std::fabs(p) > 4.0 * FLT_EPSILON * columnMax[col])) {
            // det may already hold the product of earlier pivots, so it is reset. The negated
            // comparison above also sends a NaN pivot here.
            det = 0.0;
            return false;
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
            // Swapping two rows flips the determinant's sign.
            det = -det;
        }
        // Dividing the row by p divides the determinant by p, so p is collected here; subtracting
        // rows leaves it unchanged. Scale (2, 3, 4) collects 2 * 3 * 4 = 24.
        det *= p;
        for (int c = 0; c < 8; ++c) a[col][c] /= p;
        // Clears the column above the pivot as well as below, so no back-substitution is needed
        // afterwards.
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    // Results are staged here so that dst stays untouched if an element does not fit in a float.
    // It also lets dst be the same array as src.
    float out[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[c * 4 + r] = static_cast<float>(a[r][c + 4]);
            if (!std::isfinite(out[c * 4 + r])) return false;
        }
    }
    for (int i = 0; i < 16; ++i) dst[i] = out[i];
    return true;
}

}  // namespace

float Matrix4x4::Determinant() const {
    float scratch[16];
    double det = 0.0;
    // The return value can be ignored because det is 0 when a pivot is rejected. A nearly singular
    // matrix therefore gives exactly 0, not a tiny number.
    Invert(m, scratch, det);
    return static_cast<float>(det);
}

bool Matrix4x4::TryInverse(Matrix4x4& out) const {
    double det = 0.0;
    return Invert(m, out.m, det);
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 r;
    // The zero matrix is the only sign of failure here; callers that must react to a singular
    // matrix can use TryInverse.
    if (!TryInverse(r)) return Zero();
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    }
    return r;
}

bool Matrix4x4::IsIdentity() const { return *this == Identity(); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 v = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // Only an exact zero skips the divide. For an affine matrix w is 1 and the divide changes
    // nothing.
    if (v.w == 0.0f) return {v.x, v.y, v.z};
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // The product is built in a separate matrix, so assigning it back to either operand, as in a =
    // a * b, is fine.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
            r(row, col) = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Exact comparison, which IsIdentity relies on: a matrix that has picked up rounding error is not
// the identity, and one holding NaN does not equal even itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

// eps is an absolute limit per element, the same for basis and translation, so large translations
// may need a larger value. A difference of exactly eps still passes.
bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
    for (int i = 0; i < 16; ++i) {
        if (std::abs(a.m[i] - b.m[i]) > eps) return false;
    }
    return true;
}

}  // namespace engine
