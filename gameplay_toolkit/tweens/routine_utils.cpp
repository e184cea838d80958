/*
 * Builds the routines that wait, move, scale, rotate, recolour and fade over time. The public
 * forms turn an ease type or a curve into an ease function and an object reference into a handle
 * that can tell when the object has gone, then pass both on to an inner form. Moves, scales and
 * float, vector, colour and alpha changes all end in one coroutine, DurationTween, which takes the
 * first step itself, gives the rest to a batch of its scheduler and comes back to finish.
 * Rotations run their own loops, frame by frame. When a watched target goes away, the routine ends
 * quietly and the finished callback is not called.
 */
#include "gameplay_toolkit/tweens/routine_utils.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/routines/routine_scheduler.h"
#include "gameplay_toolkit/tweens/tween_batch.h"
#include "gameplay_toolkit/tweens/tween_math.h"

namespace BRGameplay {

using engine::Colour;
using engine::Quaternion;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// The frame delta of the scheduler that runs the routine.
float FrameDelta(const engine::FrameTime* time, bool unscaledTime) {
    // Without a clock the delta is zero, so elapsed time stands still instead of a null pointer
    // being read.
    if (!time) return 0.0f;
    return unscaledTime ? time->UnscaledDelta() : time->Delta();
}

// An empty ease means linear. Replacing it once, before the first step, lets the steps call the
// ease without testing it each time, and since Linear is stored as a plain function pointer, such
// a tween also gets the direct call through plainEase.
BREase::EaseFunction OrLinear(BREase::EaseFunction ease) {
    return ease ? std::move(ease) : BREase::EaseFunction(&BREase::Linear);
}

using tween_math::Eased;
using tween_math::LerpValue;

// The shared duration tween's value step. `apply` writes the target and
// calls the value callback, `alive` tells whether the target is still there.
// After the first step (at once, in the routine's first step) the routine
// hands the rest to its scheduler's tween batch of the value type, which
// works out the same values; only when the batch cannot take it does the
// scheduler call Step directly once a frame (EveryFrame) in the routine's
// place. Either way the routine goes on when the steps are over, to finish.
template <class V, class Apply, class Alive>
struct TweenSteps {
    // What every step reads comes first.
    float elapsed = 0.0f;
    // Compared with elapsed in the same clock that unscaledTime picks, so both are seconds of that
    // clock.
    float duration;
    // Borrowed from the scheduler that runs the routine, not owned. It is fetched once and read
    // again at each step, so it has to stay valid as long as the tween runs.
    const engine::FrameTime* time;
    // Null when the ease is some other callable, such as one with captured state; Step then calls
    // through `ease`. Even when this is set, `ease` has to stay filled, because the fallback for a
    // value that is not finite uses it.
    float (*plainEase)(float);  // the ease itself when it is a plain function
    // Limits both the progress that goes into the ease and the value that comes out. With it off,
    // a value may run past either end.
    bool clamp;
    bool unscaledTime;
    // A zero, negative or NaN duration is over at once: its one value step
    // is the end value (elapsed / duration would be infinite or NaN).
    bool instant;
    // Ends an instant tween after its single value. Time alone cannot do that: with a duration of
    // 0 and a frame delta of 0, elapsed > duration stays false, and against NaN it is false
    // whatever elapsed is.
    bool stepped = false;
    // Step returns false both when time is up and when the target is lost; this flag tells the two
    // apart for the code that runs after EveryFrame.
    bool gone = false;  // the target went away: end without finishing
    V start;
    V end;
    Apply apply;
    Alive alive;
    BREase::EaseFunction ease;

    // One value step; false once the steps are over.
    bool Step() {
        // Tests the time reached by the step before, so the end is noticed one call after the last
        // value. With a duration of 1 and deltas of 0.4, the calls give progress 0.4, 0.8 and 1.2
        // (1 with clamp), and the fourth returns false. This test comes before the check of the
        // target, so a tween whose time is up says nothing about whether its target is still
        // there.
        if (elapsed > duration || (instant && stepped)) return false;
        // Has to come before apply, which dereferences the target without a check of its own.
        if (!alive()) {
            gone = true;
            return false;
        }
        // Time is added before the value is worked out, so the first value is already one frame
        // into the tween; the start value itself is not written unless the delta is zero or the
        // ease gives 0.
        elapsed += FrameDelta(time, unscaledTime);
        float progress = instant ? 1.0f : elapsed / duration;
        if (clamp) progress = Mathf::Clamp01(progress);
        // The direct call skips the function object's indirection. Both ways give the same number,
        // as plainEase is the pointer taken out of that same ease.
        float e = plainEase ? plainEase(progress) : ease(progress);
        // An infinite or NaN result would spread into the position or colour, so the value is
        // worked out again by Eased from the full ease and the same progress.
        if (!std::isfinite(e)) e = Eased(ease, progress);
        // Curves that overshoot are cut here: an eased 1.1 becomes 1 and so takes the exact end
        // value below. With clamp off the 1.1 stays, and the value goes a tenth of the way past
        // the end.
        if (clamp) e = Mathf::Clamp01(e);
        // start + (end - start) * 1 can miss the end by a rounding step
        // (0.02 to 0.1 gives 0.099999994); a finished fade must land on it.
        apply(e == 1.0f ? end : LerpValue(start, end, e));
        // Set after apply has returned, so it means that a value has really been written and
        // reported.
        stepped = true;
        return true;
    }
    // EveryFrame takes a plain function and an untyped pointer, so this turns the pointer back
    // into the steps. It must be given the address of a TweenSteps of exactly this type, which has
    // to stay in place while the calls go on.
    static bool StepOf(void* self) { return static_cast<TweenSteps*>(self)->Step(); }
};

// Writes the tween's transform (if it drives one), then calls its callback.
template <class V>
struct TargetApply {
    using Target = typename TweenBatch<V>::Target;
    // NONE means a pure value tween: there is no transform to write, and only the callback sees
    // the values.
    Target target = Target::NONE;
    Ref<Transform> transform;
    std::function<void(V)> callback;
    // The transform is written first, so the callback already finds it at the new value. The
    // handle is dereferenced without a test; Step has asked `alive` just before. Nothing is
    // touched after the callback, which may therefore remove the target.
    void operator()(const V& v) const {
        if (target != Target::NONE) TweenBatch<V>::Write(target, *transform, v);
        if (callback) callback(v);
    }
};

// The transform it drives (if any) and the caller's check (if any).
struct TargetAlive {
    // Tells an empty handle that was never meant to be set from one whose transform has gone.
    // Without it a pure value tween, which passes an empty transform, would count as lost at its
    // first step.
    bool hasTarget = false;
    Ref<Transform> transform;
    RoutineUtils::AliveCheck check;
    // The handle is tested before the caller's check runs, so that check is not called once the
    // transform has gone. An empty check counts as alive.
    bool operator()() const { return (!hasTarget || transform) && (!check || check()); }
};

// The one coroutine behind the tweens of a fixed duration. Its parameters are taken by value
// because they have to live in the coroutine's frame after the caller has returned. It ends in one
// of two ways: the target is lost and it returns without a word, or the steps are over and it
// writes the end value, if it drives a transform, and calls finishedCallback.
template <class V>
Routine DurationTween(V start, V end, float duration, BREase::EaseFunction ease,
                      typename TweenBatch<V>::Target target, Ref<Transform> transform,
                      std::function<void(V)> valueChanged, RoutineUtils::Callback finishedCallback, bool clamp,
                      bool unscaledTime, RoutineUtils::AliveCheck alive) {
    using Batch = TweenBatch<V>;
    const bool hasTarget = target != Batch::Target::NONE;
    ease = OrLinear(std::move(ease));
    // Gives a pointer only if the ease holds exactly a float(*)(float), and null for a lambda or
    // other object. It points into `ease`, so the function has to be copied out before `ease` is
    // moved away; the initialisers of `steps` run in member order, with plainEase ahead of ease.
    float (*const* plain)(float) = ease.template target<float (*)(float)>();
    const engine::FrameTime* time = co_await engine::ThisFrame{};
    engine::RoutineScheduler* scheduler = co_await engine::ThisScheduler{};
    TweenSteps<V, TargetApply<V>, TargetAlive> steps{
        .duration = duration,
        .time = time,
        .plainEase = plain ? *plain : nullptr,
        .clamp = clamp,
        .unscaledTime = unscaledTime,
        .instant = !(duration > 0.0f),
        .start = start,
        .end = end,
        .apply = TargetApply<V>{target, transform, std::move(valueChanged)},
        .alive = TargetAlive{hasTarget, transform, std::move(alive)},
        .ease = std::move(ease)};
    if (!steps.Step()) co_return;  // the target went before the first step
    // Starting from Refused sends a missing scheduler or a missing batch down the same path as a
    // batch that says no.
    engine::BatchEnd handedOver = engine::BatchEnd::Refused;
    if (Batch* batch = scheduler ? scheduler->Batch<Batch>() : nullptr) {
        // The ease, the callback and the caller's check are moved out of `steps`, which cannot
        // step again until it gets them back. Target and transform are copied, as the final write
        // below still needs them. The elapsed time and the stepped flag go along, so the batch
        // carries on after the first step instead of repeating it.
        typename Batch::Entry entry{.elapsed = steps.elapsed,
                                    .duration = steps.duration,
                                    .start = steps.start,
                                    .end = steps.end,
                                    .plainEase = steps.plainEase,
                                    .ease = std::move(steps.ease),
                                    .clamp = steps.clamp,
                                    .unscaledTime = steps.unscaledTime,
                                    .instant = steps.instant,
                                    .stepped = steps.stepped,
                                    .valueChanged = std::move(steps.apply.callback),
                                    .alive = std::move(steps.alive.check),
                                    .target = target,
                                    .transform = transform};
        // The routine sleeps here until the batch reports back. The entry is passed by address and
        // lives in the coroutine's frame, so that address stays good across the wait.
        handedOver = co_await engine::InBatch{batch, &entry};
        // A refusing batch has to leave the entry's contents alone, because they are taken back
        // here. Without this, the steps would go on with an empty callback, an empty check and no
        // ease to call.
        if (handedOver == engine::BatchEnd::Refused) {
            steps.ease = std::move(entry.ease);
            steps.apply.callback = std::move(entry.valueChanged);
            steps.alive.check = std::move(entry.alive);
        }
    }
    // The batch saw the target go, so neither the end value nor the finished callback follows.
    if (handedOver == engine::BatchEnd::Gone) co_return;
    if (handedOver == engine::BatchEnd::Refused) {
        // `steps` sits in the coroutine's frame, so the pointer holds while the scheduler calls
        // Step in this routine's place. The wait ends when Step returns false.
        co_await engine::EveryFrame{&decltype(steps)::StepOf, &steps};
        // The flag covers a target lost during a step. The second test covers one lost after the
        // last value, because Step looks at the time first and returns before it asks about the
        // target. The write below needs both answers.
        if (steps.gone || !steps.alive()) co_return;
    }
    // Over: the batch has just seen the target there.
    // MoveTo and ScaleTo land on the exact end value.
    if (hasTarget) Batch::Write(target, *transform, end);
    // Comes last, so whoever is called finds the target at its final value.
    if (finishedCallback) finishedCallback();
}


}  // namespace

// Unlike the other handles here, which are made from the object's pointer alone, this one is also
// given what GetObject returns for the transform.
Ref<Transform> RoutineUtils::RefTo(Transform& transform) { return Ref<Transform>(&transform, transform.GetObject()); }

// ---- waits ------------------------------------------------------------------

Routine RoutineUtils::Delay(float delayInSeconds, Callback finishedCallback) {
    // The callback runs only if the wait is completed; a routine that is dropped while it waits
    // does not call it.
    co_await engine::Seconds{delayInSeconds};
    if (finishedCallback) finishedCallback();
}

Routine RoutineUtils::DelayRealtime(float delayInSeconds, Callback finishedCallback) {
    // Waits on RealSeconds where Delay waits on Seconds; the rest is the same.
    co_await engine::RealSeconds{delayInSeconds};
    if (finishedCallback) finishedCallback();
}

Routine RoutineUtils::WaitFrames(int frames, Callback finishedCallback) {
    // Suspends once for each frame counted. With zero or a negative number the loop is skipped and
    // the callback runs without any wait.
    for (int count = 0; count < frames; ++count) co_await engine::NextFrame{};
    if (finishedCallback) finishedCallback();
}

Routine RoutineUtils::WaitForEndOfFrame(Callback finishedCallback) {
    // One wait, for the end of the frame in which the scheduler next reaches that point.
    co_await engine::EndOfFrame{};
    if (finishedCallback) finishedCallback();
}

// ---- inner routines -----------------------------------------------------------

Routine RoutineUtils::MoveToInternal(Ref<Transform> transform, Vector3 origin, Vector3 target, float duration,
                                     BREase::EaseFunction ease, VectorCallback onValueChanged,
                                     Callback finishedCallback, bool clamp, bool unscaledTime, bool local) {
    // Not a coroutine itself: it returns DurationTween's routine directly, so no second routine
    // wraps it. The movement runs from the given origin, not from where the transform happens to
    // be, so it jumps if the two differ. An empty transform handle ends the tween at its first
    // step without a callback, because a position target is always watched.
    return DurationTween<Vector3>(origin, target, duration, std::move(ease),
                                  local ? VectorTweenBatch::Target::LOCAL_POSITION : VectorTweenBatch::Target::POSITION,
                                  std::move(transform), std::move(onValueChanged), std::move(finishedCallback), clamp,
                                  unscaledTime, {});
}

Routine RoutineUtils::ScaleToInternal(Ref<Transform> transform, Vector3 startScale, Vector3 endScale, float duration,
                                      BREase::EaseFunction ease, VectorCallback onValueChanged,
                                      Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Scale is driven in local terms only, so there is no choice of space as in the moves.
    return DurationTween<Vector3>(startScale, endScale, duration, std::move(ease), VectorTweenBatch::Target::LOCAL_SCALE,
                                  std::move(transform), std::move(onValueChanged), std::move(finishedCallback), clamp,
                                  unscaledTime, {});
}

// Turns at a rate instead of over a duration: rotationSpeed is the share of the whole turn done
// per second, whatever the angle. A speed of 2 takes about half a second; with deltas of 0.2, t
// runs 0, 0.4, 0.8, and at 1.2 the loop stops and the target is set. With a speed of 0, t does not
// move and the routine runs until the transform goes or it is stopped.
Routine RoutineUtils::RotateInternal(Ref<Transform> transform, Vector3 targetRot, float rotationSpeed,
                                     BREase::EaseFunction ease, VectorCallback onValueChanged,
                                     Callback finishedCallback, bool unscaledTime) {
    ease = OrLinear(std::move(ease));
    // Has to come before the start rotation is read from the transform.
    if (!transform) co_return;
    const engine::FrameTime* time = co_await engine::ThisFrame{};
    // Read once. Each later step is worked out from this fixed start and not from the present
    // rotation, so turns made by others in between are overwritten.
    const Quaternion start = transform->Rotation();
    const Quaternion target = Quaternion::Euler(targetRot);
    float t = 0.0f;
    while (true) {
        // Comes before the test for the end, and no wait lies between the break and the final
        // write, so that write needs no check of its own.
        if (!transform) co_return;
        if (t >= 1.0f) break;
        // There is no clamp option here: the eased value is always limited to 0..1, so a curve
        // that overshoots does not swing past the target. The first pass has t at 0, so unlike the
        // duration tweens this one starts by writing the ease's value at zero.
        transform->SetRotation(Quaternion::Slerp(start, target, Mathf::Clamp01(Eased(ease, t))));
        // The angles are read back from the transform in world space, after the write.
        if (onValueChanged) onValueChanged(transform->EulerAngles());
        // The wait comes before the time is added, so the delta belongs to the frame in which the
        // next value is written.
        co_await engine::NextFrame{};
        t += FrameDelta(time, unscaledTime) * rotationSpeed;
    }
    // The loop leaves without writing a value for t at 1 or more, so this puts the transform
    // exactly on the target. onValueChanged is not called for it.
    transform->SetRotation(target);
    if (finishedCallback) finishedCallback();
}

// A rotation over a fixed duration, with a loop of its own that is not handed to a batch. It
// follows the timing of the duration tweens: the first value is one frame in, and the end comes a
// frame after the last value.
Routine RoutineUtils::RotateToInternal(Ref<Transform> transform, Vector3 targetRot, float duration,
                                       BREase::EaseFunction ease, VectorCallback onValueChanged,
                                       Callback finishedCallback, bool clamp, bool unscaledTime, bool local) {
    ease = OrLinear(std::move(ease));
    if (!transform) co_return;
    const engine::FrameTime* time = co_await engine::ThisFrame{};
    // The start has to be read in the same space as `set` writes; mixing local and world would
    // make the object jump under a turned parent.
    const Quaternion start = local ? transform->LocalRotation() : transform->Rotation();
    const Quaternion target = Quaternion::Euler(targetRot);
    // Captures the handle by reference, which holds because both it and the lambda live in this
    // coroutine's frame.
    auto set = [&transform, local](const Quaternion& q) {
        if (local)
            transform->SetLocalRotation(q);
        else
            transform->SetRotation(q);
    };
    float elapsed = 0.0f;
    // A zero, negative or NaN duration fails this test at once: no value is reported, and the
    // target rotation is set and the finished callback called straight away. This also keeps the
    // division below from ever seeing such a duration.
    while (elapsed < duration) {
        // Asked again on each pass, because the transform may have gone during the wait at the end
        // of the one before.
        if (!transform) co_return;
        elapsed += FrameDelta(time, unscaledTime);
        // With clamp on the progress is limited before easing, as in the
        // duration tweens: the last step's overshoot would otherwise reach
        // curves that are undefined past 1.
        float progress = elapsed / duration;
        if (clamp) progress = Mathf::Clamp01(progress);
        const float e = Eased(ease, progress);
        // Nlerp blends the components and normalises, so the turning speed is not quite even over
        // a wide angle, unlike the Slerp used by RotateInternal. With clamp off, an eased value of
        // 1.1 turns past the target until the final set.
        const Quaternion q = clamp ? Quaternion::Nlerp(start, target, Mathf::Clamp01(e))
                                   : Quaternion::NlerpUnclamped(start, target, e);
        set(q);
        // Reports the angles of the rotation just written, so they are local when `local` is on
        // and world angles otherwise.
        if (onValueChanged) onValueChanged(q.EulerAngles());
        co_await engine::NextFrame{};
    }
    // The loop ends after a wait, in which the transform may have gone, or never ran at all;
    // either way the write below needs this check.
    if (!transform) co_return;
    set(target);
    if (finishedCallback) finishedCallback();
}

Routine RoutineUtils::LerpFloatInternal(float startValue, float endValue, float duration,
                                        FloatCallback valueChangedCallback, Callback finishedCallback,
                                        BREase::EaseFunction ease, bool clamp, bool unscaledTime) {
    // No transform and an empty check: nothing is watched, so the tween runs its full time, and
    // whatever the callback refers to has to last as long.
    return DurationTween<float>(startValue, endValue, duration, std::move(ease), FloatTweenBatch::Target::NONE, {},
                                std::move(valueChangedCallback), std::move(finishedCallback), clamp, unscaledTime, {});
}

Routine RoutineUtils::LerpFloatInternal(float startValue, float endValue, float duration,
                                        FloatCallback valueChangedCallback, Callback finishedCallback,
                                        BREase::EaseFunction ease, bool clamp, bool unscaledTime, AliveCheck alive) {
    // The caller's check is asked before each value, so a callback that writes to an object is not
    // called once that object has gone.
    return DurationTween<float>(startValue, endValue, duration, std::move(ease), FloatTweenBatch::Target::NONE, {},
                                std::move(valueChangedCallback), std::move(finishedCallback), clamp, unscaledTime,
                                std::move(alive));
}

Routine RoutineUtils::LerpVectorInternal(Vector3 startValue, Vector3 endValue, float duration,
                                         VectorCallback valueChangedCallback, BREase::EaseFunction ease,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Uses the vector batch as the moves do, but with NONE, so the vector goes to the callback
    // alone.
    return DurationTween<Vector3>(startValue, endValue, duration, std::move(ease), VectorTweenBatch::Target::NONE, {},
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp, unscaledTime, {});
}

Routine RoutineUtils::LerpColourInternal(Colour startColour, Colour endColour, float duration,
                                         ColourCallback valueChangedCallback, BREase::EaseFunction ease,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Passes an empty check, which counts as always alive.
    return LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback), std::move(ease),
                              std::move(finishedCallback), clamp, unscaledTime, {});
}

Routine RoutineUtils::LerpColourInternal(Colour startColour, Colour endColour, float duration,
                                         ColourCallback valueChangedCallback, BREase::EaseFunction ease,
                                         Callback finishedCallback, bool clamp, bool unscaledTime, AliveCheck alive) {
    // The check guards the colour callback in the same way as in the float form.
    return DurationTween<Colour>(startColour, endColour, duration, std::move(ease), ColourTweenBatch::Target::NONE, {},
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp, unscaledTime,
                                  std::move(alive));
}

// ---- public forms ----------------------------------------------------------------

Routine RoutineUtils::MoveTo(Transform& transform, Vector3 origin, Vector3 target, float duration, BREase::Type ease,
                             VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
    // The reference is turned into a handle before the routine is returned, so the transform may
    // be destroyed later without leaving the tween a dangling reference.
    return MoveToInternal(RefTo(transform), origin, target, duration, BREase::GetEase(ease), std::move(onValueChanged),
                          std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::MoveTo(Transform& transform, Vector3 origin, Vector3 target, float duration, Curve curve,
                             VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
    return MoveToInternal(RefTo(transform), origin, target, duration, BREase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::MoveToLocal(Transform& transform, Vector3 origin, Vector3 target, float duration,
                                  BREase::Type ease, VectorCallback onValueChanged, Callback finishedCallback,
                                  bool clamp, bool unscaledTime) {
    // The last argument selects local space. It follows another bool, unscaledTime, so leaving one
    // out or swapping them would still compile.
    return MoveToInternal(RefTo(transform), origin, target, duration, BREase::GetEase(ease), std::move(onValueChanged),
                          std::move(finishedCallback), clamp, unscaledTime, true);
}
Routine RoutineUtils::MoveToLocal(Transform& transform, Vector3 origin, Vector3 target, float duration, Curve curve,
                                  VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                  bool unscaledTime) {
    return MoveToInternal(RefTo(transform), origin, target, duration, BREase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime, true);
}
Routine RoutineUtils::ScaleTo(Transform& transform, Vector3 startScale, Vector3 endScale, float duration,
                              BREase::Type ease, VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                              bool unscaledTime) {
    return ScaleToInternal(RefTo(transform), startScale, endScale, duration, BREase::GetEase(ease),
                           std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::ScaleTo(Transform& transform, Vector3 startScale, Vector3 endScale, float duration, Curve curve,
                              VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                              bool unscaledTime) {
    return ScaleToInternal(RefTo(transform), startScale, endScale, duration, BREase::GetEase(curve),
                           std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::Rotate(Transform& transform, Vector3 targetRot, float rotationSpeed, BREase::Type ease,
                             VectorCallback onValueChanged, Callback finishedCallback, bool unscaledTime) {
    // Takes a speed where RotateTo takes a duration; both are plain floats, so the compiler does
    // not catch a mix-up.
    return RotateInternal(RefTo(transform), targetRot, rotationSpeed, BREase::GetEase(ease),
                          std::move(onValueChanged), std::move(finishedCallback), unscaledTime);
}
Routine RoutineUtils::Rotate(Transform& transform, Vector3 targetRot, float rotationSpeed, Curve curve,
                             VectorCallback onValueChanged, Callback finishedCallback, bool unscaledTime) {
    return RotateInternal(RefTo(transform), targetRot, rotationSpeed, BREase::GetEase(curve),
                          std::move(onValueChanged), std::move(finishedCallback), unscaledTime);
}
Routine RoutineUtils::RotateTo(Transform& transform, Vector3 targetRot, float duration, BREase::Type ease,
                               VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                               bool unscaledTime) {
    // Unlike the moves and scales, no start is passed: the rotation begins from whatever the
    // transform has when the routine reads it.
    return RotateToInternal(RefTo(transform), targetRot, duration, BREase::GetEase(ease), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::RotateTo(Transform& transform, Vector3 targetRot, float duration, Curve curve,
                               VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                               bool unscaledTime) {
    return RotateToInternal(RefTo(transform), targetRot, duration, BREase::GetEase(curve), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::RotateToLocal(Transform& transform, Vector3 targetRot, float duration, BREase::Type ease,
                                    VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                    bool unscaledTime) {
    // The trailing true makes both the start that is read and the rotations that are written
    // local.
    return RotateToInternal(RefTo(transform), targetRot, duration, BREase::GetEase(ease), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime, true);
}
Routine RoutineUtils::RotateToLocal(Transform& transform, Vector3 targetRot, float duration, Curve curve,
                                    VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                    bool unscaledTime) {
    return RotateToInternal(RefTo(transform), targetRot, duration, BREase::GetEase(curve), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime, true);
}

Routine RoutineUtils::LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                Callback finishedCallback, BREase::Type ease, bool clamp, bool unscaledTime) {
    // The float forms take the finished callback before the ease, while the vector and colour
    // forms take it after; keep the order in mind when copying a call from one to the other.
    return LerpFloatInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                             std::move(finishedCallback), BREase::GetEase(ease), clamp, unscaledTime);
}
Routine RoutineUtils::LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                Callback finishedCallback, Curve curve, bool clamp, bool unscaledTime) {
    return LerpFloatInternal(startValue, endValue, duration, std::move(valueChangedCallback),
                             std::move(finishedCallback), BREase::GetEase(curve), clamp, unscaledTime);
}
Routine RoutineUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                 VectorCallback valueChangedCallback, BREase::Type ease, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // Here the ease comes before the finished callback.
    return LerpVectorInternal(startValue, endValue, duration, std::move(valueChangedCallback), BREase::GetEase(ease),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                 VectorCallback valueChangedCallback, Curve curve, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    return LerpVectorInternal(startValue, endValue, duration, std::move(valueChangedCallback), BREase::GetEase(curve),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpColour(Colour startColour, Colour endColour, float duration,
                                 ColourCallback valueChangedCallback, BREase::Type ease, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // No object is named, so none is watched. To colour an object that may go away, the forms
    // below that take the object stop by themselves.
    return LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback), BREase::GetEase(ease),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpColour(Colour startColour, Colour endColour, float duration,
                                 ColourCallback valueChangedCallback, Curve curve, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    return LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback),
                              BREase::GetEase(curve), std::move(finishedCallback), clamp, unscaledTime);
}

// ---- targets ----------------------------------------------------------------

namespace {

// What a colour or alpha tween needs of its target: how to write a colour,
// whether the target is still there, and its colour as it is now.
struct ColourTarget {
    // Writes without testing the target, so it may be called only right after `alive` has said
    // yes.
    std::function<void(const Colour&)> set;
    RoutineUtils::AliveCheck alive;
    // A copy of the colour at the time the target was taken; it does not follow later changes.
    // Only the alpha tweens use it.
    Colour current;
};

// A graphic, a sprite or a material, watched through a weak handle: a tween
// does not keep alive a material that everyone else has let go.
template <class T>
ColourTarget WatchedColourTarget(T& object) {
    Ref<T> target(&object);
    // Each lambda holds its own copy of the handle, so the two can be moved into different parts
    // of the tween and still watch the same object.
    return {[target](const Colour& c) { target->SetColour(c); }, [target] { return static_cast<bool>(target); },
            object.GetColour()};
}

// One overload for each type, so that the templates below choose the way to write and watch from
// the static type of the object.
ColourTarget TargetOf(engine::Graphic& graphic) { return WatchedColourTarget(graphic); }
ColourTarget TargetOf(engine::SpriteRenderer& sprite) { return WatchedColourTarget(sprite); }
ColourTarget TargetOf(engine::Material& material) { return WatchedColourTarget(material); }

// The renderer's own material, taken now; the tween ends with the renderer
// or with that material, whichever goes first.
ColourTarget TargetOf(engine::Renderer& renderer) {
    // The renderer has to have a material at this point, as the result is dereferenced at once. If
    // it is given another one later, the tween goes on writing to the one taken here.
    engine::Material& material = *renderer.GetMaterial();
    Ref<engine::Renderer> owner(&renderer);
    Ref<engine::Material> target(&material);
    return {[target](const Colour& c) { target->SetColour(c); },
            [owner, target] { return static_cast<bool>(owner) && static_cast<bool>(target); }, material.GetColour()};
}

template <class T>
Routine ColourTween(T& targetObject, Colour startColour, Colour endColour, float duration, BREase::EaseFunction ease,
                    RoutineUtils::ColourCallback onValueChanged, RoutineUtils::Callback finishedCallback, bool clamp,
                    bool unscaledTime) {
    // Runs when the tween is built, not at its first step. The object reference is used only here;
    // what goes on into the tween are the handles.
    ColourTarget target = TargetOf(targetObject);
    // `set` and `alive` are moved out of separate members, so it does not matter in which order
    // the arguments are evaluated.
    return RoutineUtils::LerpColourInternal(
        startColour, endColour, duration,
        [set = std::move(target.set), onValueChanged = std::move(onValueChanged)](Colour c) {
            set(c);
            // Called after the write, so the callback finds the object in its new colour.
            if (onValueChanged) onValueChanged(c);
        },
        std::move(ease), std::move(finishedCallback), clamp, unscaledTime, std::move(target.alive));
}

// The colour is the one read now, when the routine is built; later changes
// of the target's red, green and blue are overwritten.
template <class T>
Routine AlphaTween(T& targetObject, float startAlpha, float endAlpha, float duration, BREase::EaseFunction ease,
                   RoutineUtils::FloatCallback onValueChanged, RoutineUtils::Callback finishedCallback, bool clamp,
                   bool unscaledTime) {
    ColourTarget target = TargetOf(targetObject);
    // Runs as a float tween with the colour put together at each step. With a base of (1, 0.5, 0)
    // and a linear alpha from 0 to 1 over 2 seconds, the step at 0.5 seconds writes (1, 0.5, 0)
    // with alpha 0.25, and the callback gets 0.25.
    return RoutineUtils::LerpFloatInternal(
        startAlpha, endAlpha, duration,
        [set = std::move(target.set), base = target.current, onValueChanged = std::move(onValueChanged)](float a) {
            set(base.WithAlpha(a));
            if (onValueChanged) onValueChanged(a);
        },
        std::move(finishedCallback), std::move(ease), clamp, unscaledTime, std::move(target.alive));
}

Routine CanvasGroupAlphaTween(engine::CanvasGroup& group, float startAlpha, float endAlpha, float duration,
                              BREase::EaseFunction ease, RoutineUtils::FloatCallback onValueChanged,
                              RoutineUtils::Callback finishedCallback, bool clamp, bool unscaledTime) {
    // A canvas group has an alpha but no colour here, so it does without ColourTarget and needs no
    // base colour; the handle is copied into both lambdas.
    Ref<engine::CanvasGroup> target(&group);
    return RoutineUtils::LerpFloatInternal(
        startAlpha, endAlpha, duration,
        [target, onValueChanged = std::move(onValueChanged)](float a) {
            // Relies on the check passed as the last argument, which is asked before each value.
            target->SetAlpha(a);
            if (onValueChanged) onValueChanged(a);
        },
        std::move(finishedCallback), std::move(ease), clamp, unscaledTime, [target] { return static_cast<bool>(target); });
}

}  // namespace

Routine RoutineUtils::LerpGraphicColour(engine::Graphic& graphic, Colour startColour, Colour endColour, float duration,
                                        BREase::Type ease, ColourCallback onValueChanged, Callback finishedCallback,
                                        bool clamp, bool unscaledTime) {
    // The type of the object selects the TargetOf overload; this form and the one with a curve
    // differ only in where the ease comes from.
    return ColourTween(graphic, startColour, endColour, duration, BREase::GetEase(ease),
                       std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpGraphicColour(engine::Graphic& graphic, Colour startColour, Colour endColour, float duration,
                                        Curve curve, ColourCallback onValueChanged, Callback finishedCallback,
                                        bool clamp, bool unscaledTime) {
    return ColourTween(graphic, startColour, endColour, duration, BREase::GetEase(curve),
                       std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpSpriteColour(engine::SpriteRenderer& sprite, Colour startColour, Colour endColour,
                                       float duration, BREase::Type ease, ColourCallback onValueChanged,
                                       Callback finishedCallback, bool clamp, bool unscaledTime) {
    return ColourTween(sprite, startColour, endColour, duration, BREase::GetEase(ease), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpSpriteColour(engine::SpriteRenderer& sprite, Colour startColour, Colour endColour,
                                       float duration, Curve curve, ColourCallback onValueChanged,
                                       Callback finishedCallback, bool clamp, bool unscaledTime) {
    return ColourTween(sprite, startColour, endColour, duration, BREase::GetEase(curve), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpMaterialColour(engine::Material& material, Colour startColour, Colour endColour,
                                         float duration, BREase::Type ease, ColourCallback onValueChanged,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    // The tween does not keep the material alive: once its last owner lets go, the tween ends
    // without the finished callback.
    return ColourTween(material, startColour, endColour, duration, BREase::GetEase(ease), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpMaterialColour(engine::Material& material, Colour startColour, Colour endColour,
                                         float duration, Curve curve, ColourCallback onValueChanged,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    return ColourTween(material, startColour, endColour, duration, BREase::GetEase(curve), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpRendererColour(engine::Renderer& renderer, Colour startColour, Colour endColour,
                                         float duration, BREase::Type ease, ColourCallback onValueChanged,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Colours the material the renderer has at the time of this call, not one looked up at each
    // step.
    return ColourTween(renderer, startColour, endColour, duration, BREase::GetEase(ease), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpRendererColour(engine::Renderer& renderer, Colour startColour, Colour endColour,
                                         float duration, Curve curve, ColourCallback onValueChanged,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    return ColourTween(renderer, startColour, endColour, duration, BREase::GetEase(curve), std::move(onValueChanged),
                       std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(Colour color, float startAlpha, float endAlpha, float duration,
                                ColourCallback valueChangedCallback, BREase::Type ease, Callback finishedCallback,
                                bool clamp, bool unscaledTime) {
    // Both ends share red, green and blue, so only alpha changes between them. The callback gets
    // the whole colour, and no object is watched.
    return LerpColourInternal(color.WithAlpha(startAlpha), color.WithAlpha(endAlpha), duration,
                              std::move(valueChangedCallback), BREase::GetEase(ease), std::move(finishedCallback),
                              clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(Colour color, float startAlpha, float endAlpha, float duration,
                                ColourCallback valueChangedCallback, Curve curve, Callback finishedCallback,
                                bool clamp, bool unscaledTime) {
    return LerpColourInternal(color.WithAlpha(startAlpha), color.WithAlpha(endAlpha), duration,
                              std::move(valueChangedCallback), BREase::GetEase(curve), std::move(finishedCallback),
                              clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Graphic& graphic, float startAlpha, float endAlpha, float duration,
                                BREase::Type ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    // The callback gets the alpha alone, unlike the form above that starts from a colour. The
    // graphic's red, green and blue are held at what they are now, so running a colour tween on it
    // at the same time makes the two overwrite each other.
    return AlphaTween(graphic, startAlpha, endAlpha, duration, BREase::GetEase(ease), std::move(onValueChanged),
                      std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Graphic& graphic, float startAlpha, float endAlpha, float duration,
                                Curve curve, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    return AlphaTween(graphic, startAlpha, endAlpha, duration, BREase::GetEase(curve),
                      std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Material& material, float startAlpha, float endAlpha, float duration,
                                BREase::Type ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    return AlphaTween(material, startAlpha, endAlpha, duration, BREase::GetEase(ease), std::move(onValueChanged),
                      std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Material& material, float startAlpha, float endAlpha, float duration,
                                Curve curve, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    return AlphaTween(material, startAlpha, endAlpha, duration, BREase::GetEase(curve), std::move(onValueChanged),
                      std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Renderer& renderer, float startAlpha, float endAlpha, float duration,
                                BREase::Type ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    // The base colour comes from the renderer's material as it is at this call.
    return AlphaTween(renderer, startAlpha, endAlpha, duration, BREase::GetEase(ease), std::move(onValueChanged),
                      std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::Renderer& renderer, float startAlpha, float endAlpha, float duration,
                                Curve curve, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    return AlphaTween(renderer, startAlpha, endAlpha, duration, BREase::GetEase(curve), std::move(onValueChanged),
                      std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::CanvasGroup& group, float startAlpha, float endAlpha, float duration,
                                BREase::Type ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    // Writes nothing but the group's alpha, so no colour is frozen as it is in the other object
    // forms.
    return CanvasGroupAlphaTween(group, startAlpha, endAlpha, duration, BREase::GetEase(ease),
                                 std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine RoutineUtils::LerpAlpha(engine::CanvasGroup& group, float startAlpha, float endAlpha, float duration,
                                Curve curve, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                bool unscaledTime) {
    return CanvasGroupAlphaTween(group, startAlpha, endAlpha, duration, BREase::GetEase(curve),
                                 std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}

}  // namespace BRGameplay
