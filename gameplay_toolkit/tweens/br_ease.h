#pragma once
// BREase: the easing curves every tween of the toolkit and the game picks
// from. A curve maps progress to eased progress, normally over [0, 1] with
// f(0) = 0 and f(1) = 1; the Back and Elastic curves overshoot on the way.
// No curve checks its input: outside [0, 1] the formula is simply evaluated
// (the Circ curves give NaN where the square root's argument is negative).
//
// Callers choose a curve by BREase::Type or by an editor-made animation
// curve; both give back an EaseFunction.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace engine {
class AnimationCurve;
template <class E>
struct EnumNames;
}  // namespace engine

namespace BRGameplay {

class BREase {
public:
    using EaseFunction = std::function<float(float value)>;

    // Unscoped on purpose so that both BREase::IN_SINE and
    // BREase::Type::IN_SINE read naturally at call sites.
    enum Type : int32_t {
        LINEAR = 0,
        IN_SINE = 1,
        OUT_SINE = 2,
        IN_OUT_SINE = 3,
        IN_BACK = 4,
        OUT_BACK = 5,
        IN_OUT_BACK = 6,
        IN_QUAD = 7,
        OUT_QUAD = 8,
        IN_OUT_QUAD = 9,
        IN_CUBIC = 10,
        OUT_CUBIC = 11,
        IN_OUT_CUBIC = 12,
        IN_QUART = 13,
        OUT_QUART = 14,
        IN_OUT_QUART = 15,
        IN_QUINT = 16,
        OUT_QUINT = 17,
        IN_OUT_QUINT = 18,
        IN_EXPO = 19,
        OUT_EXPO = 20,
        IN_OUT_EXPO = 21,
        IN_CIRC = 22,
        OUT_CIRC = 23,
        IN_OUT_CIRC = 24,
        IN_ELASTIC = 25,
        OUT_ELASTIC = 26,
        IN_OUT_ELASTIC = 27,
        IN_BOUNCE = 28,
        OUT_BOUNCE = 29,
        IN_OUT_BOUNCE = 30,
        // No ease chosen: the component's own default applies. As a curve it
        // is Linear.
        NONE = 31,
    };

    static constexpr float IN_BACK_C1 = 1.70158f;
    static constexpr float IN_BACK_C3 = 2.70158f;
    static constexpr float OUT_BACK_C1 = 1.70158f;
    static constexpr float OUT_BACK_C3 = 2.70158f;
    static constexpr float IN_OUT_BACK_C1 = 1.70158f;
    static constexpr float IN_OUT_BACK_C2 = 2.5949094f;  // 1.70158 * 1.525
    static constexpr float OUT_BOUNCE_N1 = 7.5625f;
    static constexpr float OUT_BOUNCE_D1 = 2.75f;

    // The curve of `type`; LINEAR, NONE and any value outside the enumeration
    // give Linear. A new function object on each call.
    static EaseFunction GetEase(Type type);
    // A function that evaluates `curve` with the engine's curve evaluation
    // (its own ends, shape and wrap modes apply). It keeps a copy taken now,
    // so the function stays valid whatever happens to the caller's curve.
    // A missing curve gives Linear.
    static EaseFunction GetEase(const engine::AnimationCurve* curve);

    static float Linear(float x);
    static float EaseInSine(float x);
    static float EaseOutSine(float x);
    static float EaseInOutSine(float x);
    static float EaseInBack(float x);
    static float EaseOutBack(float x);
    static float EaseInOutBack(float x);
    static float EaseInQuad(float x);
    static float EaseOutQuad(float x);
    static float EaseInOutQuad(float x);
    static float EaseInCubic(float x);
    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    static float EaseInQuart(float x);
    static float EaseOutQuart(float x);
    static float EaseInOutQuart(float x);
    static float EaseInQuint(float x);
    static float EaseOutQuint(float x);
    static float EaseInOutQuint(float x);
    static float EaseInExpo(float x);
    static float EaseOutExpo(float x);
    static float EaseInOutExpo(float x);
    static float EaseInCirc(float x);
    static float EaseOutCirc(float x);
    static float EaseInOutCirc(float x);
    static float EaseInElastic(float x);
    static float EaseOutElastic(float x);
    static float EaseInOutElastic(float x);
    static float EaseInBounce(float x);
    static float EaseOutBounce(float x);
    static float EaseInOutBounce(float x);
};

// The curves are defined here, inline, so that loops over many values of
// one curve (the tween batches) evaluate it without a call.
namespace ease_detail {
inline constexpr float PI = 3.1415927f;
inline constexpr float ELASTIC_C4 = 2.0943952f;  // 2π / 3
inline constexpr float ELASTIC_C5 = 1.3962634f;  // 2π / 4.5

inline float Pow2(float y) { return std::exp2(y); }
inline float PowN(float x, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}
inline float InOutPower(float x, int n) {
    return x < 0.5f ? PowN(2.0f, n - 1) * PowN(x, n) : 1.0f - PowN(2.0f - 2.0f * x, n) / 2.0f;
}
}  // namespace ease_detail

inline float BREase::Linear(float x) { return x; }

inline float BREase::EaseInSine(float x) { return 1.0f - std::cos(x * ease_detail::PI / 2.0f); }
inline float BREase::EaseOutSine(float x) { return std::sin(x * ease_detail::PI / 2.0f); }
inline float BREase::EaseInOutSine(float x) { return -(std::cos(ease_detail::PI * x) - 1.0f) / 2.0f; }

inline float BREase::EaseInBack(float x) { return IN_BACK_C3 * x * x * x - IN_BACK_C1 * x * x; }
inline float BREase::EaseOutBack(float x) {
    const float y = x - 1.0f;
    return 1.0f + OUT_BACK_C3 * y * y * y + OUT_BACK_C1 * y * y;
}
inline float BREase::EaseInOutBack(float x) {
    constexpr float c2 = IN_OUT_BACK_C2;
    if (x < 0.5f) {
        const float t = 2.0f * x;
        return t * t * ((c2 + 1.0f) * t - c2) / 2.0f;
    }
    const float t = 2.0f * x - 2.0f;
    return (t * t * ((c2 + 1.0f) * t + c2) + 2.0f) / 2.0f;
}

inline float BREase::EaseInQuad(float x) { return ease_detail::PowN(x, 2); }
inline float BREase::EaseOutQuad(float x) { return 1.0f - ease_detail::PowN(1.0f - x, 2); }
inline float BREase::EaseInOutQuad(float x) { return ease_detail::InOutPower(x, 2); }
inline float BREase::EaseInCubic(float x) { return ease_detail::PowN(x, 3); }
inline float BREase::EaseOutCubic(float x) { return 1.0f - ease_detail::PowN(1.0f - x, 3); }
inline float BREase::EaseInOutCubic(float x) { return ease_detail::InOutPower(x, 3); }
inline float BREase::EaseInQuart(float x) { return ease_detail::PowN(x, 4); }
inline float BREase::EaseOutQuart(float x) { return 1.0f - ease_detail::PowN(1.0f - x, 4); }
inline float BREase::EaseInOutQuart(float x) { return ease_detail::InOutPower(x, 4); }
inline float BREase::EaseInQuint(float x) { return ease_detail::PowN(x, 5); }
inline float BREase::EaseOutQuint(float x) { return 1.0f - ease_detail::PowN(1.0f - x, 5); }
inline float BREase::EaseInOutQuint(float x) { return ease_detail::InOutPower(x, 5); }

inline float BREase::EaseInExpo(float x) { return x == 0.0f ? 0.0f : ease_detail::Pow2(10.0f * x - 10.0f); }
inline float BREase::EaseOutExpo(float x) { return x == 1.0f ? 1.0f : 1.0f - ease_detail::Pow2(-10.0f * x); }
inline float BREase::EaseInOutExpo(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return x < 0.5f ? ease_detail::Pow2(20.0f * x - 10.0f) / 2.0f : (2.0f - ease_detail::Pow2(-20.0f * x + 10.0f)) / 2.0f;
}

inline float BREase::EaseInCirc(float x) { return 1.0f - std::sqrt(1.0f - x * x); }
inline float BREase::EaseOutCirc(float x) { return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f)); }
inline float BREase::EaseInOutCirc(float x) {
    if (x < 0.5f) return (1.0f - std::sqrt(1.0f - (2.0f * x) * (2.0f * x))) / 2.0f;
    const float t = 2.0f - 2.0f * x;
    return (std::sqrt(1.0f - t * t) + 1.0f) / 2.0f;
}

inline float BREase::EaseInElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return -ease_detail::Pow2(10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * ease_detail::ELASTIC_C4);
}
inline float BREase::EaseOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return ease_detail::Pow2(-10.0f * x) * std::sin((10.0f * x - 0.75f) * ease_detail::ELASTIC_C4) + 1.0f;
}
inline float BREase::EaseInOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float s = std::sin((20.0f * x - 11.125f) * ease_detail::ELASTIC_C5);
    return x < 0.5f ? -(ease_detail::Pow2(20.0f * x - 10.0f) * s) / 2.0f : ease_detail::Pow2(-20.0f * x + 10.0f) * s / 2.0f + 1.0f;
}

inline float BREase::EaseOutBounce(float x) {
    constexpr float n = OUT_BOUNCE_N1;
    constexpr float d = OUT_BOUNCE_D1;
    if (x < 1.0f / d) return n * x * x;
    if (x < 2.0f / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}
inline float BREase::EaseInBounce(float x) { return 1.0f - EaseOutBounce(1.0f - x); }
inline float BREase::EaseInOutBounce(float x) {
    return x < 0.5f ? (1.0f - EaseOutBounce(1.0f - 2.0f * x)) / 2.0f : (1.0f + EaseOutBounce(2.0f * x - 1.0f)) / 2.0f;
}

}  // namespace BRGameplay

// Content files may name eases ("m_ease": "IN_SINE") as well as number them.
template <>
struct engine::EnumNames<BRGameplay::BREase::Type> {
    using T = BRGameplay::BREase;
    static constexpr std::pair<T::Type, std::string_view> VALUES[] = {
        {T::LINEAR, "LINEAR"},         {T::IN_SINE, "IN_SINE"},         {T::OUT_SINE, "OUT_SINE"},
        {T::IN_OUT_SINE, "IN_OUT_SINE"}, {T::IN_BACK, "IN_BACK"},         {T::OUT_BACK, "OUT_BACK"},
        {T::IN_OUT_BACK, "IN_OUT_BACK"}, {T::IN_QUAD, "IN_QUAD"},         {T::OUT_QUAD, "OUT_QUAD"},
        {T::IN_OUT_QUAD, "IN_OUT_QUAD"}, {T::IN_CUBIC, "IN_CUBIC"},       {T::OUT_CUBIC, "OUT_CUBIC"},
        {T::IN_OUT_CUBIC, "IN_OUT_CUBIC"}, {T::IN_QUART, "IN_QUART"},     {T::OUT_QUART, "OUT_QUART"},
        {T::IN_OUT_QUART, "IN_OUT_QUART"}, {T::IN_QUINT, "IN_QUINT"},     {T::OUT_QUINT, "OUT_QUINT"},
        {T::IN_OUT_QUINT, "IN_OUT_QUINT"}, {T::IN_EXPO, "IN_EXPO"},       {T::OUT_EXPO, "OUT_EXPO"},
        {T::IN_OUT_EXPO, "IN_OUT_EXPO"}, {T::IN_CIRC, "IN_CIRC"},         {T::OUT_CIRC, "OUT_CIRC"},
        {T::IN_OUT_CIRC, "IN_OUT_CIRC"}, {T::IN_ELASTIC, "IN_ELASTIC"},   {T::OUT_ELASTIC, "OUT_ELASTIC"},
        {T::IN_OUT_ELASTIC, "IN_OUT_ELASTIC"}, {T::IN_BOUNCE, "IN_BOUNCE"}, {T::OUT_BOUNCE, "OUT_BOUNCE"},
        {T::IN_OUT_BOUNCE, "IN_OUT_BOUNCE"}, {T::NONE, "NONE"},
    };
};
