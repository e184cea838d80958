/*
 * Steps many tweens of one value type together, each tween being one index across a set of
 * parallel arrays. Take appends an entry to them; Run then makes two passes over a range, first
 * filling the value array through Sweep, then writing targets, calling callbacks and ending tweens
 * in index order. The passes communicate through per-tween flag bits and a list of caught
 * exceptions. Release empties a slot without moving its neighbours, so indices hold until Compact
 * closes the gaps.
 */
#include "gameplay_toolkit/tweens/tween_batch.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "gameplay_toolkit/tweens/tween_math.h"

namespace BRGameplay {

namespace Mathf = engine::Mathf;

namespace {

// BREase's curves by Type number, as GetEase hands them out.
constexpr float (*CURVES[])(float) = {
    &BREase::Linear,         &BREase::EaseInSine,     &BREase::EaseOutSine,      &BREase::EaseInOutSine,
    &BREase::EaseInBack,     &BREase::EaseOutBack,    &BREase::EaseInOutBack,    &BREase::EaseInQuad,
    &BREase::EaseOutQuad,    &BREase::EaseInOutQuad,  &BREase::EaseInCubic,      &BREase::EaseOutCubic,
    &BREase::EaseInOutCubic, &BREase::EaseInQuart,    &BREase::EaseOutQuart,     &BREase::EaseInOutQuart,
    &BREase::EaseInQuint,    &BREase::EaseOutQuint,   &BREase::EaseInOutQuint,   &BREase::EaseInExpo,
    &BREase::EaseOutExpo,    &BREase::EaseInOutExpo,  &BREase::EaseInCirc,       &BREase::EaseOutCirc,
    &BREase::EaseInOutCirc,  &BREase::EaseInElastic,  &BREase::EaseOutElastic,   &BREase::EaseInOutElastic,
    &BREase::EaseInBounce,   &BREase::EaseOutBounce,  &BREase::EaseInOutBounce,
};

using tween_math::Eased;
using tween_math::LerpValue;

// The curve is a template argument, so each instantiation calls a function known at compile time,
// which the compiler can inline into Sweep's loop.
template <float (*CURVE)(float)>
float EasedBy(float progress) {
    return Eased(CURVE, progress);
}

}  // namespace

template <class V>
void TweenBatch<V>::Write(Target target, engine::Transform& transform, const V& value) {
    if constexpr (HAS_TARGET) {
        switch (target) {
            case Target::POSITION: transform.SetPosition(value); break;
            case Target::LOCAL_POSITION: transform.SetLocalPosition(value); break;
            case Target::LOCAL_SCALE: transform.SetLocalScale(value); break;
            case Target::NONE: break;
        }
    }
}

// Maps a function pointer to its position in CURVES by comparing addresses: BREase::EaseOutSine
// gives 2. Null gives NOT_PLAIN and a function outside the table OTHER_PLAIN; Run uses the result
// directly as an index into its sweep table.
template <class V>
uint8_t TweenBatch<V>::CurveOf(float (*plain)(float)) {
    if (!plain) return NOT_PLAIN;
    for (uint8_t k = 0; k < CURVE_COUNT; ++k)
        if (CURVES[k] == plain) return k;
    return OTHER_PLAIN;
}

template <class V>
bool TweenBatch<V>::Take(void* entryData) {
    Entry& entry = *static_cast<Entry*>(entryData);
    m_elapsed.push_back(entry.elapsed);
    m_duration.push_back(entry.duration);
    m_start.push_back(entry.start);
    m_end.push_back(entry.end);
    // A placeholder that keeps the arrays the same length; Sweep writes the value before Run reads
    // it.
    m_value.push_back(V{});
    // The flags test valueChanged and alive, so they must be worked out before those are moved
    // from below.
    m_flags.push_back(static_cast<uint8_t>((entry.clamp ? CLAMP : 0) | (entry.unscaledTime ? UNSCALED : 0) |
                                           (entry.instant ? INSTANT : 0) | (entry.stepped ? STEPPED : 0) |
                                           (entry.valueChanged ? CALLS_BACK : 0) | (entry.alive ? CHECKS_ALIVE : 0)));
    m_curve.push_back(CurveOf(entry.plainEase));
    m_plainEase.push_back(entry.plainEase);
    if constexpr (HAS_TARGET) {
        m_target.push_back(entry.target);
        m_transform.push_back(entry.transform);
        const engine::Transform* transform = entry.transform.Get();
        m_transformHint.push_back(transform);
        // The lock is released at once, so this address keeps nothing alive; Run only prefetches
        // it and never reads through it.
        m_lifeHint.push_back(transform ? transform->GetObject().LifeToken().lock().get() : nullptr);
    }
    m_ease.PushBack(std::move(entry.ease));
    m_valueChanged.PushBack(std::move(entry.valueChanged));
    m_alive.PushBack(std::move(entry.alive));
    return true;
}

// Advances the tweens in [from, to), which must all have curve number CURVE, and stores their
// values. Targets and value callbacks are left to Run's second pass.
template <class V>
template <uint8_t CURVE>
void TweenBatch<V>::Sweep(size_t from, size_t to, float scaled, float unscaled) {
    float* elapsed = m_elapsed.data();
    const float* duration = m_duration.data();
    const V* start = m_start.data();
    const V* last = m_end.data();
    V* value = m_value.data();
    uint8_t* flags = m_flags.data();
    for (size_t i = from; i < to; ++i) {
        const uint8_t f = flags[i];
        // The test is strict and precedes the advance, so passing the end still yields a value
        // step. With duration 1 and delta 0.4, elapsed goes 0.4, 0.8, 1.2, and the fourth step
        // ends the tween. An instant tween ends on its second step whatever its elapsed time, so a
        // zero delta cannot hold it up.
        if (elapsed[i] > duration[i] || ((f & INSTANT) && (f & STEPPED))) {
            flags[i] = f | OVER;
            continue;
        }
        elapsed[i] += (f & UNSCALED) ? unscaled : scaled;
        // Instant tweens skip the division, which a zero duration would spoil.
        float progress = (f & INSTANT) ? 1.0f : elapsed[i] / duration[i];
        if (f & CLAMP) progress = Mathf::Clamp01(progress);
        float e;
        if constexpr (CURVE < CURVE_COUNT) {
            e = EasedBy<CURVES[CURVE]>(progress);
        } else if constexpr (CURVE == OTHER_PLAIN) {
            e = m_plainEase[i](progress);
            if (!std::isfinite(e)) e = Eased(m_ease[i], progress);
        } else {
            try {  // a curve of the caller's: what it throws ends only its tween
                e = Eased(m_ease[i], progress);
            } catch (...) {
                // The error waits in m_errors until Run reaches this index, so the failure is
                // reported in order with the other tweens' callbacks.
                flags[i] = f | FAILED;
                m_errors.push_back({i, std::current_exception()});
                continue;
            }
        }
        if (f & CLAMP) e = Mathf::Clamp01(e);
        // start + (end - start) * 1 can miss the end by a rounding step
        // (0.02 to 0.1 gives 0.099999994); a finished fade must land on it.
        value[i] = e == 1.0f ? last[i] : LerpValue(start[i], last[i], e);
        flags[i] = f | STEPPED;
    }
}

template <class V>
void TweenBatch<V>::Run(size_t begin, size_t end, const engine::FrameTime& time) {
    static constexpr std::array<SweepFunction, NOT_PLAIN + 1> SWEEPS =
        MakeSweeps(std::make_index_sequence<NOT_PLAIN + 1>{});
    const float scaled = time.Delta();
    const float unscaled = time.UnscaledDelta();
    // Every value first, a run of one curve at a time: what a step works
    // out depends on nothing a callback can change.
    const uint8_t* curve = m_curve.data();
    // Only neighbours are grouped, because reordering would change the callback order: curves 4 4
    // 7 4 make three sweeps, of 2, 1 and 1 tweens.
    for (size_t from = begin; from < end;) {
        size_t to = from + 1;
        while (to < end && curve[to] == curve[from]) ++to;
        (this->*SWEEPS[curve[from]])(from, to, scaled, unscaled);
        from = to;
    }
    // Then, in start order, each tween's target and callback, or its end. A
    // callback may start tweens (the arrays grow) or end any tween, or
    // destroy any target: read afresh each time.
    for (size_t i = begin; i < end; ++i) {
        if constexpr (HAS_TARGET) {
            // The transforms and their life tokens lie apart in memory, each
            // a wait of its own: ask for them some entries ahead.
            constexpr size_t AHEAD = 16;
            if (i + AHEAD < end) {
                if (const char* t = static_cast<const char*>(m_transformHint[i + AHEAD])) {
                    __builtin_prefetch(m_lifeHint[i + AHEAD]);
                    __builtin_prefetch(t, 1);
                    __builtin_prefetch(t + sizeof(engine::Transform) - 1, 1);
                }
            }
        }
        // A callback of an earlier tween in this pass may have ended this one after its value was
        // worked out.
        if (!IsLive(i)) continue;
        if (m_flags[i] & FAILED) {
            for (const auto& [index, error] : m_errors)
                if (index == i) Fail(i, error);
            continue;
        }
        // Marks whose callables are running, so that a Release of this index from inside them is
        // put off.
        m_calling = i;
        m_dropCalling = false;
        try {
            engine::Transform* transform = nullptr;
            bool there = true;
            if constexpr (HAS_TARGET) {
                if (m_target[i] != Target::NONE) {
                    transform = m_transform[i].Get();
                    there = transform != nullptr;
                }
            }
            const uint8_t f = m_flags[i];
            if (there && (f & CHECKS_ALIVE)) {
                RoutineUtils::AliveCheck& alive = m_alive[i];
                there = !alive || alive();
            }
            // A missing target outranks a passed duration: a tween that is over when its target
            // has gone ends as Gone, not Over.
            if ((f & OVER) || !there) {
                // Cleared before Finish, so a Release of this index from there drops at once; the
                // Drop that follows then merely empties the slot again.
                m_calling = NONE;
                Finish(i, there ? engine::BatchEnd::Over : engine::BatchEnd::Gone);
                Drop(i);
                continue;
            }
            if constexpr (HAS_TARGET) {
                if (transform) Write(m_target[i], *transform, m_value[i]);
            }
            if (f & CALLS_BACK)
                if (ValueCallback& valueChanged = m_valueChanged[i]) valueChanged(m_value[i]);
        } catch (...) {
            m_calling = NONE;
            Fail(i, std::current_exception());
            continue;
        }
        m_calling = NONE;
        if (m_dropCalling) Drop(i);
    }
    // Also discards errors of tweens skipped above as no longer live; their indices would mean
    // nothing after a Compact.
    m_errors.clear();
}

template <class V>
void TweenBatch<V>::Release(size_t index) {
    // Emptying a std::function while it runs would destroy the captures it is using.
    if (index == m_calling) {
        m_dropCalling = true;  // its callback is running: after it returns
        return;
    }
    Drop(index);
}

// Frees the callables, with whatever they captured, and the transform handle right away, while the
// slot and its plain numbers stay until Compact.
template <class V>
void TweenBatch<V>::Drop(size_t index) {
    m_ease[index] = nullptr;
    m_valueChanged[index] = nullptr;
    m_alive[index] = nullptr;
    if constexpr (HAS_TARGET) m_transform[index].Reset();
}

// Moves kept entries down in their existing order: keep 1 0 1 moves entry 2 to slot 1 and leaves
// two. keep needs one element per entry, since the resizes cut off everything beyond the kept
// count. Indices change here, so it must not run while Run is walking the arrays.
template <class V>
void TweenBatch<V>::Compact(const std::vector<uint8_t>& keep) {
    size_t kept = 0;
    for (size_t i = 0; i < keep.size(); ++i) {
        if (!keep[i]) continue;
        if (kept != i) {
            m_elapsed[kept] = m_elapsed[i];
            m_duration[kept] = m_duration[i];
            m_start[kept] = m_start[i];
            m_end[kept] = m_end[i];
            m_flags[kept] = m_flags[i];
            m_curve[kept] = m_curve[i];
            m_plainEase[kept] = m_plainEase[i];
            if constexpr (HAS_TARGET) {
                m_target[kept] = m_target[i];
                m_transform[kept] = std::move(m_transform[i]);
                m_transformHint[kept] = m_transformHint[i];
                m_lifeHint[kept] = m_lifeHint[i];
            }
            m_ease[kept] = std::move(m_ease[i]);
            m_valueChanged[kept] = std::move(m_valueChanged[i]);
            m_alive[kept] = std::move(m_alive[i]);
        }
        ++kept;
    }
    m_elapsed.resize(kept);
    m_duration.resize(kept);
    m_start.resize(kept);
    m_end.resize(kept);
    // Values are not moved along with the rest, as the next Sweep works them out again before they
    // are used.
    m_value.resize(kept);
    m_flags.resize(kept);
    m_curve.resize(kept);
    m_plainEase.resize(kept);
    if constexpr (HAS_TARGET) {
        m_target.resize(kept);
        m_transform.resize(kept);
        m_transformHint.resize(kept);
        m_lifeHint.resize(kept);
    }
    m_ease.Shrink(kept);
    m_valueChanged.Shrink(kept);
    m_alive.Shrink(kept);
}

// The member templates are defined in this source file, so another value type needs its own
// instantiation line here to link.
template class TweenBatch<float>;
template class TweenBatch<engine::Vector3>;
template class TweenBatch<engine::Colour>;

}  // namespace BRGameplay
