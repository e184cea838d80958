/*
 * Turns a choice of easing, whether a named type or an animation curve, into one callable form, so
 * that the code evaluating it need not know which was chosen. Neither overload returns an empty
 * function.
 */
#include "gameplay_toolkit/tweens/br_ease.h"

#include <memory>

#include "engine/animation/animation_curve.h"

namespace BRGameplay {

BREase::EaseFunction BREase::GetEase(Type type) {
    // A new Type needs its own case here; without one it compiles and silently eases as Linear.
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
    // std::function needs a copyable callable, so the curve sits behind a shared_ptr: copies of
    // the returned function share this one curve, and the last of them frees it. The null check
    // above must come first, since the curve is dereferenced here.
    auto copy = std::make_shared<const engine::AnimationCurve>(*curve);
    return [copy](float value) { return copy->Evaluate(value); };
}

}  // namespace BRGameplay
