#pragma once
// RoutineUtils: factories of the toolkit's timed routines, delays and eased
// tweens. A factory only builds the routine; the caller starts it on a
// component of its own (component.StartRoutine(...)) or on the shared
// RoutineRunner (see AutoExtensions), and may stop it there at any time.
// Stopping it, or disabling or destroying the component that runs it, ends
// it silently: no finished callback, the target left at the last value set.
//
// Duration tweens (MoveTo, ScaleTo, the Lerp family) run one value step per
// frame: elapsed time grows by the frame delta (scaled, or unscaled with
// unscaledTime), progress p = elapsed / duration, the value is
// start + (end - start) * ease(p). With clamp on, p and the eased value are
// limited to [0, 1] (overshooting curves do not overshoot); with clamp off
// neither is, and the last value step may pass the end. The step after the
// one that passes the duration finishes: MoveTo and ScaleTo then set the
// exact end value, and the finished callback runs. A non-positive duration
// delivers the end value in its first step and finishes in the next, under
// any time scale.
//
// A tween whose target object is destroyed ends at its next step without
// touching the target and without its callbacks.
//
// Each tween comes with a BREase::Type or an editor-made animation curve
// (null: linear) in the ease position; both build the same ...Internal
// routine from the ease function.

#include <functional>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/tweens/br_ease.h"

namespace engine {
class AnimationCurve;
class CanvasGroup;
class Graphic;
class Material;
class Renderer;
class SpriteRenderer;
}  // namespace engine

namespace BRGameplay {

class RoutineUtils {
public:
    using Callback = std::function<void()>;
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(engine::Vector3)>;
    using ColourCallback = std::function<void(engine::Colour)>;
    using Curve = const engine::AnimationCurve*;

    // Waits ----------------------------------------------------------------
    // Seconds of scaled time (never ends under time scale 0), then the callback.
    static engine::Routine Delay(float delayInSeconds, Callback finishedCallback = {});
    // Seconds of real time, whatever the time scale.
    static engine::Routine DelayRealtime(float delayInSeconds, Callback finishedCallback = {});
    // `frames` frames later; with 0 or fewer at once, in the first step.
    static engine::Routine WaitFrames(int frames, Callback finishedCallback = {});
    // At the end of the current frame, after rendering.
    static engine::Routine WaitForEndOfFrame(Callback finishedCallback = {});

    // Transform tweens -----------------------------------------------------
    // World position from `origin` (not the current position) to `target`.
    static engine::Routine MoveTo(engine::Transform& transform, engine::Vector3 origin, engine::Vector3 target,
                                  float duration, BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                  Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine MoveTo(engine::Transform& transform, engine::Vector3 origin, engine::Vector3 target,
                                  float duration, Curve curve, VectorCallback onValueChanged = {},
                                  Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine MoveToLocal(engine::Transform& transform, engine::Vector3 origin, engine::Vector3 target,
                                       float duration, BREase::Type ease = BREase::LINEAR,
                                       VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                       bool clamp = true, bool unscaledTime = false);
    static engine::Routine MoveToLocal(engine::Transform& transform, engine::Vector3 origin, engine::Vector3 target,
                                       float duration, Curve curve, VectorCallback onValueChanged = {},
                                       Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    // Local scale.
    static engine::Routine ScaleTo(engine::Transform& transform, engine::Vector3 startScale, engine::Vector3 endScale,
                                   float duration, BREase::Type ease = BREase::LINEAR,
                                   VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                   bool clamp = true, bool unscaledTime = false);
    static engine::Routine ScaleTo(engine::Transform& transform, engine::Vector3 startScale, engine::Vector3 endScale,
                                   float duration, Curve curve, VectorCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    // World rotation from the current one to `targetRot` (Euler degrees) at
    // rotationSpeed (fraction of the way per second): the first step applies
    // ease(0); the step in which the fraction reaches 1 sets the exact target
    // and finishes. The value callback gets the world rotation read back.
    static engine::Routine Rotate(engine::Transform& transform, engine::Vector3 targetRot, float rotationSpeed,
                                  BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                  Callback finishedCallback = {}, bool unscaledTime = false);
    static engine::Routine Rotate(engine::Transform& transform, engine::Vector3 targetRot, float rotationSpeed,
                                  Curve curve, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                  bool unscaledTime = false);
    // World (or local) rotation from the current one to `targetRot` over
    // `duration`. Value steps run while elapsed < duration (strictly), then
    // the exact target is set and the routine finishes.
    static engine::Routine RotateTo(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                    BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                    Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine RotateTo(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                    Curve curve, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                    bool clamp = true, bool unscaledTime = false);
    static engine::Routine RotateToLocal(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                         BREase::Type ease = BREase::LINEAR, VectorCallback onValueChanged = {},
                                         Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine RotateToLocal(engine::Transform& transform, engine::Vector3 targetRot, float duration,
                                         Curve curve, VectorCallback onValueChanged = {},
                                         Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);

    // Value tweens (the value callback is required) ------------------------
    static engine::Routine LerpFloat(float startValue, float endValue, float duration,
                                     FloatCallback valueChangedCallback, Callback finishedCallback = {},
                                     BREase::Type ease = BREase::LINEAR, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpFloat(float startValue, float endValue, float duration,
                                     FloatCallback valueChangedCallback, Callback finishedCallback, Curve curve,
                                     bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpVector(engine::Vector3 startValue, engine::Vector3 endValue, float duration,
                                      VectorCallback valueChangedCallback, BREase::Type ease = BREase::LINEAR,
                                      Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpVector(engine::Vector3 startValue, engine::Vector3 endValue, float duration,
                                      VectorCallback valueChangedCallback, Curve curve, Callback finishedCallback = {},
                                      bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpColour(engine::Colour startColour, engine::Colour endColour, float duration,
                                      ColourCallback valueChangedCallback, BREase::Type ease = BREase::LINEAR,
                                      Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpColour(engine::Colour startColour, engine::Colour endColour, float duration,
                                      ColourCallback valueChangedCallback, Curve curve, Callback finishedCallback = {},
                                      bool clamp = true, bool unscaledTime = false);

    // Colour and alpha tweens of a target: each step sets the target, then
    // calls onValueChanged (optional) --------------------------------------
    static engine::Routine LerpGraphicColour(engine::Graphic& graphic, engine::Colour startColour,
                                             engine::Colour endColour, float duration,
                                             BREase::Type ease = BREase::LINEAR, ColourCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);
    static engine::Routine LerpGraphicColour(engine::Graphic& graphic, engine::Colour startColour,
                                             engine::Colour endColour, float duration, Curve curve,
                                             ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                             bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer& sprite, engine::Colour startColour,
                                            engine::Colour endColour, float duration,
                                            BREase::Type ease = BREase::LINEAR, ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false);
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer& sprite, engine::Colour startColour,
                                            engine::Colour endColour, float duration, Curve curve,
                                            ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                            bool clamp = true, bool unscaledTime = false);
    // The material's main colour: every renderer sharing the material sees it.
    static engine::Routine LerpMaterialColour(engine::Material& material, engine::Colour startColour,
                                              engine::Colour endColour, float duration,
                                              BREase::Type ease = BREase::LINEAR, ColourCallback onValueChanged = {},
                                              Callback finishedCallback = {}, bool clamp = true,
                                              bool unscaledTime = false);
    static engine::Routine LerpMaterialColour(engine::Material& material, engine::Colour startColour,
                                              engine::Colour endColour, float duration, Curve curve,
                                              ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                              bool clamp = true, bool unscaledTime = false);
    // The main colour of the renderer's own material (Renderer::GetMaterial,
    // so this renderer alone changes), taken when the routine is built: a
    // material set on the renderer later is left alone.
    static engine::Routine LerpRendererColour(engine::Renderer& renderer, engine::Colour startColour,
                                              engine::Colour endColour, float duration, BREase::Type ease,
                                              ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                              bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpRendererColour(engine::Renderer& renderer, engine::Colour startColour,
                                              engine::Colour endColour, float duration, Curve curve,
                                              ColourCallback onValueChanged = {}, Callback finishedCallback = {},
                                              bool clamp = true, bool unscaledTime = false);
    // A colour tween from `color` with startAlpha to `color` with endAlpha.
    static engine::Routine LerpAlpha(engine::Colour color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, BREase::Type ease = BREase::LINEAR,
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Colour color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, Curve curve, Callback finishedCallback = {},
                                     bool clamp = true, bool unscaledTime = false);
    // The graphic's colour as it is now, with the tweened alpha; later
    // changes of its red, green and blue are overwritten.
    static engine::Routine LerpAlpha(engine::Graphic& graphic, float startAlpha, float endAlpha, float duration,
                                     BREase::Type ease = BREase::LINEAR, FloatCallback onValueChanged = {},
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Graphic& graphic, float startAlpha, float endAlpha, float duration,
                                     Curve curve, FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                     bool clamp = true, bool unscaledTime = false);
    // The material's colour as it is now (or the renderer's own material's,
    // taken as in LerpRendererColour), with the tweened alpha.
    static engine::Routine LerpAlpha(engine::Material& material, float startAlpha, float endAlpha, float duration,
                                     BREase::Type ease = BREase::LINEAR, FloatCallback onValueChanged = {},
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Material& material, float startAlpha, float endAlpha, float duration,
                                     Curve curve, FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                     bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Renderer& renderer, float startAlpha, float endAlpha, float duration,
                                     BREase::Type ease = BREase::LINEAR, FloatCallback onValueChanged = {},
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::Renderer& renderer, float startAlpha, float endAlpha, float duration,
                                     Curve curve, FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                     bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::CanvasGroup& group, float startAlpha, float endAlpha, float duration,
                                     BREase::Type ease = BREase::LINEAR, FloatCallback onValueChanged = {},
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
    static engine::Routine LerpAlpha(engine::CanvasGroup& group, float startAlpha, float endAlpha, float duration,
                                     Curve curve, FloatCallback onValueChanged = {}, Callback finishedCallback = {},
                                     bool clamp = true, bool unscaledTime = false);

    // Inner routines, each taking the ease function itself ------------------
    // `local` drives the local position instead of the world one.
    static engine::Routine MoveToInternal(engine::Ref<engine::Transform> transform, engine::Vector3 origin,
                                          engine::Vector3 target, float duration, BREase::EaseFunction ease,
                                          VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                          bool unscaledTime, bool local = false);
    static engine::Routine ScaleToInternal(engine::Ref<engine::Transform> transform, engine::Vector3 startScale,
                                           engine::Vector3 endScale, float duration, BREase::EaseFunction ease,
                                           VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                           bool unscaledTime);
    static engine::Routine RotateInternal(engine::Ref<engine::Transform> transform, engine::Vector3 targetRot,
                                          float rotationSpeed, BREase::EaseFunction ease,
                                          VectorCallback onValueChanged, Callback finishedCallback,
                                          bool unscaledTime);
    static engine::Routine RotateToInternal(engine::Ref<engine::Transform> transform, engine::Vector3 targetRot,
                                            float duration, BREase::EaseFunction ease, VectorCallback onValueChanged,
                                            Callback finishedCallback, bool clamp, bool unscaledTime,
                                            bool local = false);
    static engine::Routine LerpFloatInternal(float startValue, float endValue, float duration,
                                             FloatCallback valueChangedCallback, Callback finishedCallback,
                                             BREase::EaseFunction ease, bool clamp, bool unscaledTime);
    static engine::Routine LerpVectorInternal(engine::Vector3 startValue, engine::Vector3 endValue, float duration,
                                              VectorCallback valueChangedCallback, BREase::EaseFunction ease,
                                              Callback finishedCallback, bool clamp, bool unscaledTime);
    static engine::Routine LerpColourInternal(engine::Colour startColour, engine::Colour endColour, float duration,
                                              ColourCallback valueChangedCallback, BREase::EaseFunction ease,
                                              Callback finishedCallback, bool clamp, bool unscaledTime);

    // Forms for a target that may go away: `alive` is asked before each step
    // and a false answer ends the routine without touching anything.
    using AliveCheck = std::function<bool()>;
    static engine::Routine LerpFloatInternal(float startValue, float endValue, float duration,
                                             FloatCallback valueChangedCallback, Callback finishedCallback,
                                             BREase::EaseFunction ease, bool clamp, bool unscaledTime,
                                             AliveCheck alive);
    static engine::Routine LerpColourInternal(engine::Colour startColour, engine::Colour endColour, float duration,
                                              ColourCallback valueChangedCallback, BREase::EaseFunction ease,
                                              Callback finishedCallback, bool clamp, bool unscaledTime,
                                              AliveCheck alive);

    // A transform's weak handle, watched through its object.
    static engine::Ref<engine::Transform> RefTo(engine::Transform& transform);
};

}  // namespace BRGameplay
