/*
 * Starts tweens in one call: each shortcut builds a routine with RoutineUtils, hands it to the
 * shared runner through Run and returns the runner's handle. Most shortcuts come in pairs that
 * differ only in how easing is given, a BREase::Type or a Curve, and the argument's type picks the
 * overload. Targets are taken by reference and the tween acts on that same object, while callbacks
 * are taken by value and moved along. No state is kept here, so a caller who wants to refer to a
 * tween later has to keep its handle.
 */
#include "gameplay_toolkit/tweens/auto_extensions.h"

#include <utility>

#include "core_framework/utilities/routine_runner.h"

namespace BRGameplay {

using engine::Colour;
using engine::RoutineHandle;
using engine::Transform;
using engine::Vector3;

// Single point through which the shortcuts reach the runner, so a change in how tweens are started
// needs making only here. The routine is moved because this function has no further use for it.
RoutineHandle AutoExtensions::Run(engine::Routine routine) { return BRCore::RoutineRunner::Run(std::move(routine)); }

// Every shortcut forwards its arguments unchanged to the tween of the same
// name and starts it on the runner.

RoutineHandle AutoExtensions::AutoMoveTo(Transform& t, Vector3 origin, Vector3 target, float duration,
                                         BREase::Type ease, VectorCallback v, Callback f, bool clamp, bool unscaled) {
    // The callbacks are by-value copies used just once, so moving them avoids a second copy of
    // whatever they capture. The unscaled flag travels last, straight after clamp; both are bools,
    // so swapping them would compile without complaint.
    return Run(RoutineUtils::MoveTo(t, origin, target, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
// Same as the overload above with a Curve in the easing position. The remaining parameters keep
// their order, so a caller can change the kind of easing without touching the other arguments.
RoutineHandle AutoExtensions::AutoMoveTo(Transform& t, Vector3 origin, Vector3 target, float duration, Curve curve,
                                         VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::MoveTo(t, origin, target, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// Goes to MoveToLocal instead of MoveTo. The parameter lists are identical, so the name is all
// that separates the two, and a wrong one would not be caught by the compiler.
RoutineHandle AutoExtensions::AutoMoveToLocal(Transform& t, Vector3 origin, Vector3 target, float duration,
                                              BREase::Type ease, VectorCallback v, Callback f, bool clamp,
                                              bool unscaled) {
    return Run(RoutineUtils::MoveToLocal(t, origin, target, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
// Here too the caller supplies both ends of the move; origin is passed on as given and is not read
// from the transform in this function.
RoutineHandle AutoExtensions::AutoMoveToLocal(Transform& t, Vector3 origin, Vector3 target, float duration,
                                              Curve curve, VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::MoveToLocal(t, origin, target, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// The scales are Vector3 like the positions of the move shortcuts, start first and end second.
// Reversed arguments still compile and would hand the tween its ends the wrong way round.
RoutineHandle AutoExtensions::AutoScaleTo(Transform& t, Vector3 startScale, Vector3 endScale, float duration,
                                          BREase::Type ease, VectorCallback v, Callback f, bool clamp,
                                          bool unscaled) {
    return Run(RoutineUtils::ScaleTo(t, startScale, endScale, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoScaleTo(Transform& t, Vector3 startScale, Vector3 endScale, float duration,
                                          Curve curve, VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::ScaleTo(t, startScale, endScale, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// Takes a speed where the other transform shortcuts take a duration. Both are floats, so changing
// a call from AutoRotate to AutoRotateTo means working the number out afresh.
RoutineHandle AutoExtensions::AutoRotate(Transform& t, Vector3 targetRot, float speed, BREase::Type ease,
                                         VectorCallback v, Callback f, bool unscaled) {
    return Run(RoutineUtils::Rotate(t, targetRot, speed, ease, std::move(v), std::move(f), unscaled));
}
// There is no clamp here, so the one bool after the callbacks is unscaled. In AutoRotateTo the
// bool in that place is clamp: the same trailing true means different things in the two calls.
RoutineHandle AutoExtensions::AutoRotate(Transform& t, Vector3 targetRot, float speed, Curve curve, VectorCallback v,
                                         Callback f, bool unscaled) {
    return Run(RoutineUtils::Rotate(t, targetRot, speed, curve, std::move(v), std::move(f), unscaled));
}
// Only the target rotation is given. Unlike the move and scale shortcuts there is no starting
// value for the caller to choose.
RoutineHandle AutoExtensions::AutoRotateTo(Transform& t, Vector3 targetRot, float duration, BREase::Type ease,
                                           VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::RotateTo(t, targetRot, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoRotateTo(Transform& t, Vector3 targetRot, float duration, Curve curve,
                                           VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::RotateTo(t, targetRot, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// The local counterpart of AutoRotateTo, with the same parameters; only the RoutineUtils function
// differs.
RoutineHandle AutoExtensions::AutoRotateToLocal(Transform& t, Vector3 targetRot, float duration, BREase::Type ease,
                                                VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::RotateToLocal(t, targetRot, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoRotateToLocal(Transform& t, Vector3 targetRot, float duration, Curve curve,
                                                VectorCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::RotateToLocal(t, targetRot, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}

// The colour shortcuts share one name, but the tweens behind them do not: a Graphic goes to
// LerpGraphicColour, and the sprite, material and renderer overloads each have their own function.
// A new kind of target therefore needs both a tween and a pair of overloads.
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Graphic& g, Colour start, Colour end, float duration,
                                               BREase::Type ease, ColourCallback v, Callback f, bool clamp,
                                               bool unscaled) {
    return Run(RoutineUtils::LerpGraphicColour(g, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
// The value callback is a ColourCallback here, in place of the VectorCallback of the transform
// shortcuts, while the finish callback has the same type in both.
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Graphic& g, Colour start, Colour end, float duration,
                                               Curve curve, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpGraphicColour(g, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}

// The overload is chosen from the static type of the argument. A sprite held through a reference
// to another type takes that type's overload, and so possibly a different tween.
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::SpriteRenderer& t, Colour start, Colour end, float duration,
                                               BREase::Type ease, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpSpriteColour(t, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::SpriteRenderer& t, Colour start, Colour end, float duration,
                                               Curve curve, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpSpriteColour(t, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// Takes the material itself, so the choice of which material to fade is made by the caller before
// this call.
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Material& t, Colour start, Colour end, float duration,
                                               BREase::Type ease, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpMaterialColour(t, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Material& t, Colour start, Colour end, float duration,
                                               Curve curve, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpMaterialColour(t, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// Takes a renderer and passes it on whole. How its colour is reached is left to
// LerpRendererColour; no material is picked out here.
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Renderer& t, Colour start, Colour end, float duration,
                                               BREase::Type ease, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpRendererColour(t, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpColourTo(engine::Renderer& t, Colour start, Colour end, float duration,
                                               Curve curve, ColourCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(
        RoutineUtils::LerpRendererColour(t, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}

// Alpha shortcuts take plain floats for both ends and report through a FloatCallback. Unlike the
// colour tweens, all the targets share the name LerpAlpha, so the type of the first argument
// decides which version runs, here as well as in RoutineUtils.
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Graphic& g, float start, float end, float duration,
                                              BREase::Type ease, FloatCallback v, Callback f, bool clamp,
                                              bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(g, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Graphic& g, float start, float end, float duration, Curve curve,
                                              FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(g, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// A CanvasGroup has alpha shortcuts but no colour one in this file, so code that switches between
// the two kinds of fade cannot treat it like a Graphic.
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::CanvasGroup& g, float start, float end, float duration,
                                              BREase::Type ease, FloatCallback v, Callback f, bool clamp,
                                              bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(g, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::CanvasGroup& g, float start, float end, float duration,
                                              Curve curve, FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(g, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// start and end are neither checked nor limited here. A call with 0 and 1 hands exactly those
// numbers to the tween, and so would one with 0 and 2.
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Material& t, float start, float end, float duration,
                                              BREase::Type ease, FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(t, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Material& t, float start, float end, float duration,
                                              Curve curve, FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(t, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}
// Start, end and duration are three floats in a row, so their order matters: 1, 0, 0.5 means from
// 1 to 0 with a duration of 0.5.
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Renderer& t, float start, float end, float duration,
                                              BREase::Type ease, FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(t, start, end, duration, ease, std::move(v), std::move(f), clamp, unscaled));
}
RoutineHandle AutoExtensions::AutoLerpAlphaTo(engine::Renderer& t, float start, float end, float duration,
                                              Curve curve, FloatCallback v, Callback f, bool clamp, bool unscaled) {
    return Run(RoutineUtils::LerpAlpha(t, start, end, duration, curve, std::move(v), std::move(f), clamp, unscaled));
}

// Has no target object: the values reach the caller only through valueChangedCallback. With 0, 10
// and a duration of 2, the tween is given that range and time, and applying each value is the
// callback's job. The callbacks come before the easing type, the reverse of the other shortcuts,
// and there is no Curve overload beside it.
RoutineHandle AutoExtensions::AutoLerpTo(float startValue, float endValue, float duration,
                                         FloatCallback valueChangedCallback, Callback finishedCallback,
                                         BREase::Type type, bool clamp) {
    // The closing false is fixed, as this shortcut offers no unscaled parameter. A caller who
    // needs to set it has to go to RoutineUtils::LerpFloat directly.
    return Run(RoutineUtils::LerpFloat(startValue, endValue, duration, std::move(valueChangedCallback), std::move(finishedCallback),
                      type, clamp, false));
}

}  // namespace BRGameplay
