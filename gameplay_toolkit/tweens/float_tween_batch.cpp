#include "gameplay_toolkit/tweens/float_tween_batch.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace BRGameplay {

namespace Mathf = engine::Mathf;

namespace {

// As the tween's own step: a non-finite eased value falls back to the
// curve at the limited progress, then to the limited progress itself.
float Eased(const BREase::EaseFunction& ease, float progress) {
    float e = ease(progress);
    if (std::isfinite(e)) return e;
    e = ease(Mathf::Clamp01(progress));
    return std::isfinite(e) ? e : Mathf::Clamp01(progress);
}

}  // namespace

bool FloatTweenBatch::Take(void* entryData) {
    Entry& entry = *static_cast<Entry*>(entryData);
    m_elapsed.push_back(entry.elapsed);
    m_duration.push_back(entry.duration);
    m_start.push_back(entry.start);
    m_end.push_back(entry.end);
    m_value.push_back(0.0f);
    m_flags.push_back(static_cast<uint8_t>((entry.clamp ? CLAMP : 0) | (entry.unscaledTime ? UNSCALED : 0) |
                                           (entry.instant ? INSTANT : 0) | (entry.stepped ? STEPPED : 0)));
    m_plainEase.push_back(entry.plainEase);
    m_ease.PushBack(std::move(entry.ease));
    m_valueChanged.PushBack(std::move(entry.valueChanged));
    m_alive.PushBack(std::move(entry.alive));
    return true;
}

void FloatTweenBatch::Run(size_t begin, size_t end, const engine::FrameTime& time) {
    const float scaled = time.Delta();
    const float unscaled = time.UnscaledDelta();
    // Every value first, in one sweep over the arrays: what a step works
    // out depends on nothing a callback can change.
    {
        float* elapsed = m_elapsed.data();
        const float* duration = m_duration.data();
        const float* start = m_start.data();
        const float* last = m_end.data();
        float* value = m_value.data();
        uint8_t* flags = m_flags.data();
        float (*const* plain)(float) = m_plainEase.data();
        for (size_t i = begin; i < end; ++i) {
            const uint8_t f = flags[i];
            if (elapsed[i] > duration[i] || ((f & INSTANT) && (f & STEPPED))) {
                flags[i] = f | OVER;
                continue;
            }
            elapsed[i] += (f & UNSCALED) ? unscaled : scaled;
            float progress = (f & INSTANT) ? 1.0f : elapsed[i] / duration[i];
            if (f & CLAMP) progress = Mathf::Clamp01(progress);
            float e;
            if (plain[i]) {
                e = plain[i](progress);
                if (!std::isfinite(e)) e = Eased(m_ease[i], progress);
            } else {
                try {  // a curve of the caller's: what it throws ends only its tween
                    e = Eased(m_ease[i], progress);
                } catch (...) {
                    flags[i] = f | FAILED;
                    m_errors.push_back({i, std::current_exception()});
                    continue;
                }
            }
            if (f & CLAMP) e = Mathf::Clamp01(e);
            // start + (end - start) * 1 can miss the end by a rounding step
            // (0.02 to 0.1 gives 0.099999994); a finished fade must land on it.
            value[i] = e == 1.0f ? last[i] : start[i] + (last[i] - start[i]) * e;
            flags[i] = f | STEPPED;
        }
    }
    // Then, in start order, each tween's callback or its end. A callback may
    // start tweens (the arrays grow) or end any tween: read afresh each time.
    for (size_t i = begin; i < end; ++i) {
        if (!IsLive(i)) continue;
        if (m_flags[i] & FAILED) {
            for (const auto& [index, error] : m_errors)
                if (index == i) Fail(i, error);
            continue;
        }
        m_calling = i;
        m_dropCalling = false;
        try {
            RoutineUtils::AliveCheck& alive = m_alive[i];
            if (m_flags[i] & OVER) {
                const bool there = !alive || alive();
                m_calling = NONE;
                Finish(i, there ? engine::BatchEnd::Over : engine::BatchEnd::Gone);
                Drop(i);
                continue;
            }
            if (alive && !alive()) {
                m_calling = NONE;
                Finish(i, engine::BatchEnd::Gone);
                Drop(i);
                continue;
            }
            if (RoutineUtils::FloatCallback& valueChanged = m_valueChanged[i]) valueChanged(m_value[i]);
        } catch (...) {
            m_calling = NONE;
            Fail(i, std::current_exception());
            continue;
        }
        m_calling = NONE;
        if (m_dropCalling) Drop(i);
    }
    m_errors.clear();
}

void FloatTweenBatch::Release(size_t index) {
    if (index == m_calling) {
        m_dropCalling = true;  // its callback is running: after it returns
        return;
    }
    Drop(index);
}

void FloatTweenBatch::Drop(size_t index) {
    m_ease[index] = nullptr;
    m_valueChanged[index] = nullptr;
    m_alive[index] = nullptr;
}

void FloatTweenBatch::Compact(const std::vector<uint8_t>& keep) {
    size_t kept = 0;
    for (size_t i = 0; i < keep.size(); ++i) {
        if (!keep[i]) continue;
        if (kept != i) {
            m_elapsed[kept] = m_elapsed[i];
            m_duration[kept] = m_duration[i];
            m_start[kept] = m_start[i];
            m_end[kept] = m_end[i];
            m_flags[kept] = m_flags[i];
            m_plainEase[kept] = m_plainEase[i];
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
    m_value.resize(kept);
    m_flags.resize(kept);
    m_plainEase.resize(kept);
    m_ease.Shrink(kept);
    m_valueChanged.Shrink(kept);
    m_alive.Shrink(kept);
}

}  // namespace BRGameplay
