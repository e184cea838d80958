#pragma once
// Mathf: the scalar helpers the game's tuning and animation code leans on
// (clamping, easing, angle arithmetic, damped following). Angles are in
// degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
// Absolute tolerance for "is this zero" decisions in float maths.
inline constexpr float EPSILON = 1e-6f;
inline constexpr float POSITIVE_INFINITY = std::numeric_limits<float>::infinity();
inline constexpr float NEGATIVE_INFINITY = -std::numeric_limits<float>::infinity();

namespace detail {
// Mixed argument types meet in their common type, so Clamp(speed, 0, 1) is
// a float clamp; mixing signed and unsigned integers is refused because the
// conversion would turn -1 into a huge value.
template <typename... T>
inline constexpr bool SAME_SIGNEDNESS =
    !(std::is_integral_v<T> && ...) || (std::is_signed_v<T> && ...) || (std::is_unsigned_v<T> && ...);
}  // namespace detail

template <typename T, typename U>
constexpr std::common_type_t<T, U> Min(T a, U b) {
    static_assert(detail::SAME_SIGNEDNESS<T, U>, "Min of signed and unsigned integers");
    using R = std::common_type_t<T, U>;
    return R(b) < R(a) ? R(b) : R(a);
}
template <typename T, typename U>
constexpr std::common_type_t<T, U> Max(T a, U b) {
    static_assert(detail::SAME_SIGNEDNESS<T, U>, "Max of signed and unsigned integers");
    using R = std::common_type_t<T, U>;
    return R(a) < R(b) ? R(b) : R(a);
}
template <typename T>
constexpr T Abs(T v) { return v < T(0) ? -v : v; }

// Expects lo <= hi; NaN passes through unchanged.
template <typename T, typename L, typename H>
constexpr std::common_type_t<T, L, H> Clamp(T v, L lo, H hi) {
    static_assert(detail::SAME_SIGNEDNESS<T, L, H>, "Clamp of signed and unsigned integers");
    using R = std::common_type_t<T, L, H>;
    const R x = R(v);
    return x < R(lo) ? R(lo) : (R(hi) < x ? R(hi) : x);
}
inline constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// 1 for zero and positive values, -1 for negative ones; never 0.
inline constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float v, float p) { return std::pow(v, p); }
inline float Exp(float v) { return std::exp(v); }
inline float Log(float v) { return std::log(v); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Asin(float v) { return std::asin(Clamp(v, -1.0f, 1.0f)); }
inline float Acos(float v) { return std::acos(Clamp(v, -1.0f, 1.0f)); }
inline float Atan(float v) { return std::atan(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }

namespace detail {
// Float to int that cannot overflow: out-of-range values saturate and NaN
// gives 0 (a plain cast would be undefined behaviour).
inline int SaturatingToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace detail

// Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4), as the game's
// original engine rounded.
inline float Round(float v) { return std::nearbyint(v); }
inline int RoundToInt(float v) { return detail::SaturatingToInt(std::nearbyint(v)); }
inline int FloorToInt(float v) { return detail::SaturatingToInt(std::floor(v)); }
inline int CeilToInt(float v) { return detail::SaturatingToInt(std::ceil(v)); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

// Steps current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// True when a and b differ by no more than float noise: relative for large
// values, EPSILON for values near zero.
inline bool Approximately(float a, float b) {
    return Abs(b - a) <= Max(1e-6f * Max(Abs(a), Abs(b)), EPSILON);
}

// Wraps t into [0, length). length <= 0 gives 0.
inline float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (e.g. t = -1e-9).
    if (r >= length) r -= length;
    return Clamp(r, 0.0f, length);
}

// Bounces t back and forth over [0, length].
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Lerp for angles: goes the short way round the circle.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Eases from `from` to `to` with zero slope at both ends.
inline constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// Critically damped follow: moves current towards target so that it would
// arrive in about smoothTime seconds, carrying its speed in `velocity`
// between calls. Never overshoots. A non-positive dt leaves everything as is.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed = POSITIVE_INFINITY) {
    if (!(dt > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = target;
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace engine::Mathf
