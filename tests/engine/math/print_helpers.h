/*
 * Gives the maths types readable text in failed expectations. GoogleTest finds PrintTo through
 * argument-dependent lookup, so the overloads must stay in the namespace of the types they print.
 * They are inline because several test sources include this header.
 */
#pragma once
// Readable gtest output for the maths value types.

#include <ostream>

#include "engine/math/math.h"

namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Colour& c, std::ostream* os) {
    *os << "Colour(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
// Prints by row whatever the storage order, so identity starts "Matrix4x4[1 0 0 0; 0 1 0 0" and a
// translation shows at the end of the first three rows.
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << "Matrix4x4[";
    for (int r = 0; r < 4; ++r) {
        *os << (r ? "; " : "");
        for (int c = 0; c < 4; ++c) *os << (c ? " " : "") << m(r, c);
    }
    *os << "]";
}

}  // namespace engine
