#include "gameplay_toolkit/tweens/br_ease.h"

#include <cmath>
#include <memory>

#include "engine/animation/animation_curve.h"

namespace BRGameplay {

namespace {
constexpr float PI = 3.1415927f;
constexpr float ELASTIC_C4 = 2.0943952f;  // 2π / 3
constexpr float ELASTIC_C5 = 1.3962634f;  // 2π / 4.5

float Pow2(float y) { return std::exp2(y); }
float PowN(float x, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}
float InOutPower(float x, int n) {
    return x < 0.5f ? PowN(2.0f, n - 1) * PowN(x, n) : 1.0f - PowN(2.0f - 2.0f * x, n) / 2.0f;
}
}  // namespace

BREase::EaseFunction BREase::GetEase(Type type) {
    switch (type) {
        case IN_SINE: return &EaseInSine;
        case OUT_SINE: return &EaseOutSine;
        case IN_OUT_SINE: return &EaseInOutSine;
        case IN_BACK: return &EaseInBack;
        case OUT_BACK: return &EaseOutBack;
        case IN_OUT_BACK: return &EaseInOutBack;
        case IN_QUAD: return &EaseInQuad;
        case OUT_QUAD: return &EaseOutQuad;
        case IN_OUT_QUAD: return &EaseInOutQuad;
        case IN_CUBIC: return &EaseInCubic;
        case OUT_CUBIC: return &EaseOutCubic;
        case IN_OUT_CUBIC: return &EaseInOutCubic;
        case IN_QUART: return &EaseInQuart;
        case OUT_QUART: return &EaseOutQuart;
        case IN_OUT_QUART: return &EaseInOutQuart;
        case IN_QUINT: return &EaseInQuint;
        case OUT_QUINT: return &EaseOutQuint;
        case IN_OUT_QUINT: return &EaseInOutQuint;
        case IN_EXPO: return &EaseInExpo;
        case OUT_EXPO: return &EaseOutExpo;
        case IN_OUT_EXPO: return &EaseInOutExpo;
        case IN_CIRC: return &EaseInCirc;
        case OUT_CIRC: return &EaseOutCirc;
        case IN_OUT_CIRC: return &EaseInOutCirc;
        case IN_ELASTIC: return &EaseInElastic;
        case OUT_ELASTIC: return &EaseOutElastic;
        case IN_OUT_ELASTIC: return &EaseInOutElastic;
        case IN_BOUNCE: return &EaseInBounce;
        case OUT_BOUNCE: return &EaseOutBounce;
        case IN_OUT_BOUNCE: return &EaseInOutBounce;
        default: return &Linear;  // LINEAR, NONE and undefined values
    }
}

BREase::EaseFunction BREase::GetEase(const engine::AnimationCurve* curve) {
    if (!curve) return &Linear;
    auto copy = std::make_shared<const engine::AnimationCurve>(*curve);
    return [copy](float value) { return copy->Evaluate(value); };
}

float BREase::Linear(float x) { return x; }

float BREase::EaseInSine(float x) { return 1.0f - std::cos(x * PI / 2.0f); }
float BREase::EaseOutSine(float x) { return std::sin(x * PI / 2.0f); }
float BREase::EaseInOutSine(float x) { return -(std::cos(PI * x) - 1.0f) / 2.0f; }

float BREase::EaseInBack(float x) { return IN_BACK_C3 * x * x * x - IN_BACK_C1 * x * x; }
float BREase::EaseOutBack(float x) {
    const float y = x - 1.0f;
    return 1.0f + OUT_BACK_C3 * y * y * y + OUT_BACK_C1 * y * y;
}
float BREase::EaseInOutBack(float x) {
    constexpr float c2 = IN_OUT_BACK_C2;
    if (x < 0.5f) {
        const float t = 2.0f * x;
        return t * t * ((c2 + 1.0f) * t - c2) / 2.0f;
    }
    const float t = 2.0f * x - 2.0f;
    return (t * t * ((c2 + 1.0f) * t + c2) + 2.0f) / 2.0f;
}

float BREase::EaseInQuad(float x) { return PowN(x, 2); }
float BREase::EaseOutQuad(float x) { return 1.0f - PowN(1.0f - x, 2); }
float BREase::EaseInOutQuad(float x) { return InOutPower(x, 2); }
float BREase::EaseInCubic(float x) { return PowN(x, 3); }
float BREase::EaseOutCubic(float x) { return 1.0f - PowN(1.0f - x, 3); }
float BREase::EaseInOutCubic(float x) { return InOutPower(x, 3); }
float BREase::EaseInQuart(float x) { return PowN(x, 4); }
float BREase::EaseOutQuart(float x) { return 1.0f - PowN(1.0f - x, 4); }
float BREase::EaseInOutQuart(float x) { return InOutPower(x, 4); }
float BREase::EaseInQuint(float x) { return PowN(x, 5); }
float BREase::EaseOutQuint(float x) { return 1.0f - PowN(1.0f - x, 5); }
float BREase::EaseInOutQuint(float x) { return InOutPower(x, 5); }

float BREase::EaseInExpo(float x) { return x == 0.0f ? 0.0f : Pow2(10.0f * x - 10.0f); }
float BREase::EaseOutExpo(float x) { return x == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * x); }
float BREase::EaseInOutExpo(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return x < 0.5f ? Pow2(20.0f * x - 10.0f) / 2.0f : (2.0f - Pow2(-20.0f * x + 10.0f)) / 2.0f;
}

float BREase::EaseInCirc(float x) { return 1.0f - std::sqrt(1.0f - x * x); }
float BREase::EaseOutCirc(float x) { return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f)); }
float BREase::EaseInOutCirc(float x) {
    if (x < 0.5f) return (1.0f - std::sqrt(1.0f - (2.0f * x) * (2.0f * x))) / 2.0f;
    const float t = 2.0f - 2.0f * x;
    return (std::sqrt(1.0f - t * t) + 1.0f) / 2.0f;
}

float BREase::EaseInElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return -Pow2(10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * ELASTIC_C4);
}
float BREase::EaseOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return Pow2(-10.0f * x) * std::sin((10.0f * x - 0.75f) * ELASTIC_C4) + 1.0f;
}
float BREase::EaseInOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float s = std::sin((20.0f * x - 11.125f) * ELASTIC_C5);
    return x < 0.5f ? -(Pow2(20.0f * x - 10.0f) * s) / 2.0f : Pow2(-20.0f * x + 10.0f) * s / 2.0f + 1.0f;
}

float BREase::EaseOutBounce(float x) {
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
float BREase::EaseInBounce(float x) { return 1.0f - EaseOutBounce(1.0f - x); }
float BREase::EaseInOutBounce(float x) {
    return x < 0.5f ? (1.0f - EaseOutBounce(1.0f - 2.0f * x)) / 2.0f : (1.0f + EaseOutBounce(2.0f * x - 1.0f)) / 2.0f;
}

}  // namespace BRGameplay
