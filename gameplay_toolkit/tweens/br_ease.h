#pragma once
// BREase: the easing curves every tween of the toolkit and the game picks
// from. A curve maps progress to eased progress, normally over [0, 1] with
// f(0) = 0 and f(1) = 1; the Back and Elastic curves overshoot on the way.
// No curve checks its input: outside [0, 1] the formula is simply evaluated
// (the Circ curves give NaN where the square root's argument is negative).
//
// Callers choose a curve by BREase::Type or by an editor-made animation
// curve; both give back an EaseFunction.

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
