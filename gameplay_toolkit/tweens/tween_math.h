#pragma once
// The arithmetic a duration tween's step and the tween batches share, so
// the two give the same values operation for operation.

#include <cmath>

#include "engine/math/colour.h"
#include "engine/math/mathf.h"
#include "engine/math/vector.h"

namespace BRGameplay::tween_math {

// Some curves are undefined past their ends (the Circ family takes a square
// root of 1 - x²). A non-finite eased value would write NaN into the
// target, so it falls back to the curve's value at the limited progress,
// then to the limited progress itself.
template <class Ease>
float Eased(const Ease& ease, float progress) {
    float e = ease(progress);
    if (std::isfinite(e)) return e;
    e = ease(engine::Mathf::Clamp01(progress));
    return std::isfinite(e) ? e : engine::Mathf::Clamp01(progress);
}

inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline engine::Vector3 LerpValue(const engine::Vector3& a, const engine::Vector3& b, float t) {
    return engine::Vector3::LerpUnclamped(a, b, t);
}
inline engine::Colour LerpValue(const engine::Colour& a, const engine::Colour& b, float t) {
    return engine::Colour::LerpUnclamped(a, b, t);
}

}  // namespace BRGameplay::tween_math
