/*
 * Starts move, scale, rotate, colour and alpha tweens from a target, its values and a timing, and
 * gives back the handle of the routine. These methods come in pairs of overloads, one shaped by a
 * BREase type and one by the caller's curve, with the other parameters in the same order. No state
 * is kept here, so the handle is the caller's link to what it started. AutoLerpTo has no target
 * whose destruction could end it: a caller whose callback uses objects that may go away has to
 * keep the handle and stop it.
 */
#pragma once
// AutoExtensions: shortcuts that build a RoutineUtils tween and start it on
// the shared RoutineRunner in one call. The runner lives across scene
// loads, so these tweens outlive their caller; stop one through the handle
// returned. A tween whose target is destroyed ends at its next step without
// touching it (see RoutineUtils). An empty handle means there is no runner
// (the application is quitting).

#include "engine/routines/routine.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace BRGameplay {

// Static methods and no fields, so there is nothing to construct. Callbacks can run long after the
// call has returned, so what a lambda captures must stay valid until the tween ends; locals of the
// caller should be captured by value. All methods return the same handle type, so one variable can
// hold a move and later a fade, but overwriting it loses the means to stop the earlier tween.
class AutoExtensions {
public:
    using Callback = RoutineUtils::Callback;
    using FloatCallback = RoutineUtils::FloatCallback;
    using VectorCallback = RoutineUtils::VectorCallback;
    using ColourCallback = RoutineUtils::ColourCallback;
    using Curve = RoutineUtils::Curve;

    // The start is a parameter and is not taken from the transform: to move on from where the
    // object stands, pass its present position as origin, or it jumps. A call with four arguments
    // lands here, since this overload has a default for the shape.
    static engine::RoutineHandle AutoMoveTo(engine::Transform& transform, engine::Vector3 origin,
                                            engine::Vector3 target, float duration,
                                            BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false);
    // The curve must stay without a default: with one, a four-argument call would match both
    // overloads equally and no longer compile. Reaching unscaledTime takes all nine arguments,
    // with {} for callbacks that are not wanted.
    static engine::RoutineHandle AutoMoveTo(engine::Transform& transform, engine::Vector3 origin,
                                            engine::Vector3 target, float duration, Curve curve,
                                            VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                            bool clamp = true, bool unscaledTime = false);
    // The parameters are those of AutoMoveTo in the same order, so the compiler cannot catch a
    // mix-up of the two. Give origin and target in the same space.
    static engine::RoutineHandle AutoMoveToLocal(engine::Transform& transform, engine::Vector3 origin,
                                                 engine::Vector3 target, float duration,
                                                 BREase::Type ease = BREase::LINEAR,
                                                 VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoMoveToLocal(engine::Transform& transform, engine::Vector3 origin,
                                                 engine::Vector3 target, float duration, Curve curve,
                                                 VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    // Restarting a scale tween halfway with the old startScale makes the object jump back; pass
    // the current scale to carry on smoothly.
    static engine::RoutineHandle AutoScaleTo(engine::Transform& transform, engine::Vector3 startScale,
                                             engine::Vector3 endScale, float duration,
                                             BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);
    static engine::RoutineHandle AutoScaleTo(engine::Transform& transform, engine::Vector3 startScale,
                                             engine::Vector3 endScale, float duration, Curve curve,
                                             VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                             bool clamp = true, bool unscaledTime = false);
    // Takes a speed where AutoRotateTo takes a duration, and both are plain floats: a 90 meant as
    // a speed becomes a duration of 90 if the call is switched to AutoRotateTo. There is no clamp
    // parameter here.
    static engine::RoutineHandle AutoRotate(engine::Transform& transform, engine::Vector3 targetRot,
                                            float rotationSpeed, BREase::Type ease = BREase::LINEAR,
                                            VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                            bool unscaledTime = false);
    // The seventh argument is unscaledTime here but clamp in AutoRotateTo. Both are bool, so
    // changing just the method name in a call still compiles and turns a request for unscaled time
    // into one for clamping.
    static engine::RoutineHandle AutoRotate(engine::Transform& transform, engine::Vector3 targetRot,
                                            float rotationSpeed, Curve curve, VectorCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool unscaledTime = false);
    // No starting rotation is passed, unlike the move and scale methods, so a caller who wants a
    // certain start has to turn the transform before the call.
    static engine::RoutineHandle AutoRotateTo(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                              BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                              Callback finishedCallback = {}, bool clamp = true,
                                              bool unscaledTime = false);
    static engine::RoutineHandle AutoRotateTo(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                              Curve curve, VectorCallback onValueChanged = {},
                                              Callback finishedCallback = {}, bool clamp = true,
                                              bool unscaledTime = false);
    // Switching a call between this and AutoRotateTo needs no change to the arguments, but
    // targetRot then has to be worked out again for the other space.
    static engine::RoutineHandle AutoRotateToLocal(engine::Transform& transform, engine::Vector3 targetRot,
                                                   float duration, BREase::Type ease = BREase::LINEAR,
                                                   VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                                   bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoRotateToLocal(engine::Transform& transform, engine::Vector3 targetRot,
                                                   float duration, Curve curve, VectorCallback onValueChanged = {},
                                                   Callback finishedCallback = {}, bool clamp = true,
                                                   bool unscaledTime = false);

    // Takes whole colours. To change opacity alone, AutoLerpAlphaTo needs just two floats, and the
    // caller does not have to know the present colour.
    static engine::RoutineHandle AutoLerpColourTo(engine::Graphic& graphic, engine::Colour startColour,
                                                  engine::Colour endColour, float duration,
                                                  BREase::Type ease = BREase::LINEAR,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpColourTo(engine::Graphic& graphic, engine::Colour startColour,
                                                  engine::Colour endColour, float duration, Curve curve,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);

    // AutoLerpAlphaTo declares no overload for SpriteRenderer itself. A sprite can be faded here
    // by giving both ends the same colour with a different alpha, such as (1, 1, 1, 1) to (1, 1,
    // 1, 0).
    static engine::RoutineHandle AutoLerpColourTo(engine::SpriteRenderer& sprite, engine::Colour startColour,
                                                  engine::Colour endColour, float duration,
                                                  BREase::Type ease = BREase::LINEAR,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpColourTo(engine::SpriteRenderer& sprite, engine::Colour startColour,
                                                  engine::Colour endColour, float duration, Curve curve,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    // The target is the material object passed in, so whatever else draws with that same object
    // shows the change too.
    static engine::RoutineHandle AutoLerpColourTo(engine::Material& material, engine::Colour startColour,
                                                  engine::Colour endColour, float duration,
                                                  BREase::Type ease = BREase::LINEAR,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpColourTo(engine::Material& material, engine::Colour startColour,
                                                  engine::Colour endColour, float duration, Curve curve,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    // The ease has no default here, unlike in the graphic, sprite and material versions, so the
    // shortest call has five arguments; pass BREase::LINEAR for a constant rate.
    static engine::RoutineHandle AutoLerpColourTo(engine::Renderer& renderer, engine::Colour startColour,
                                                  engine::Colour endColour, float duration,
                                                  BREase::Type ease,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpColourTo(engine::Renderer& renderer, engine::Colour startColour,
                                                  engine::Colour endColour, float duration, Curve curve,
                                                  ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                                  bool clamp = true, bool unscaledTime = false);

    // FloatTweenBatch shows how clamp matters at the end. With duration 0.5 and frames of 0.2,
    // elapsed runs 0.2, 0.4, 0.6 and progress 0.4, 0.8, 1.2. Clamped, the third value is exactly
    // endAlpha; unclamped and linear, a fade from 0 to 1 stops at 1.2. The end is noticed on the
    // fourth frame, when 0.6 > 0.5.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Graphic& graphic, float startAlpha, float endAlpha,
                                                 float duration, BREase::Type ease = BREase::LINEAR,
                                                 FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    // A float tween's value is start + (end - start) * eased, so a curve value of 0.25 between 0.2
    // and 1 gives 0.4. A curve that ends at 0 brings the fade back to startAlpha.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Graphic& graphic, float startAlpha, float endAlpha,
                                                 float duration, Curve curve, FloatCallback onValueChanged = {},
                                                 Callback finishedCallback = {}, bool clamp = true,
                                                 bool unscaledTime = false);
    // In FloatTweenBatch clamp also limits the eased value, which flattens overshoot: OUT_BACK at
    // 0.5 gives about 1.088, and this becomes 1. Pass clamp as false to keep the overshoot.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Material& material, float startAlpha, float endAlpha,
                                                 float duration, BREase::Type ease = BREase::LINEAR,
                                                 FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Material& material, float startAlpha, float endAlpha,
                                                 float duration, Curve curve, FloatCallback onValueChanged = {},
                                                 Callback finishedCallback = {}, bool clamp = true,
                                                 bool unscaledTime = false);
    // The ease may be left out here, though the colour version for renderers requires it.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Renderer& renderer, float startAlpha, float endAlpha,
                                                 float duration, BREase::Type ease = BREase::LINEAR,
                                                 FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    static engine::RoutineHandle AutoLerpAlphaTo(engine::Renderer& renderer, float startAlpha, float endAlpha,
                                                 float duration, Curve curve, FloatCallback onValueChanged = {},
                                                 Callback finishedCallback = {}, bool clamp = true,
                                                 bool unscaledTime = false);
    // With unscaledTime the batch adds the unscaled frame time to elapsed. A fade that must go on
    // while game time is stopped needs it, because a scaled step of 0 never brings elapsed past
    // the duration.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::CanvasGroup& group, float startAlpha, float endAlpha,
                                                 float duration, BREase::Type ease = BREase::LINEAR,
                                                 FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                                 bool clamp = true, bool unscaledTime = false);
    // A value callback may stop its own tween: FloatTweenBatch puts off releasing the callback
    // until it has returned, as destroying it while it runs would pull its captures away.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::CanvasGroup& group, float startAlpha, float endAlpha,
                                                 float duration, Curve curve, FloatCallback onValueChanged = {},
                                                 Callback finishedCallback = {}, bool clamp = true,
                                                 bool unscaledTime = false);

    // LerpFloat on scaled time.
    static engine::RoutineHandle AutoLerpTo(float startValue, float endValue, float duration,
                                            FloatCallback valueChangedCallback, Callback finishedCallback = {},
                                            BREase::Type type = BREase::LINEAR, bool clamp = true);

    // Starts any routine on the shared runner.
    static engine::RoutineHandle Run(engine::Routine routine);
};

}  // namespace BRGameplay
