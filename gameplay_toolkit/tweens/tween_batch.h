#pragma once
// TweenBatch<V>: the steps of every running duration tween of one value type
// and one scheduler, taken over from their routines after their first step
// and run together over arrays:
//   FloatTweenBatch   LerpFloat and what is built on it (AutoLerpTo, the
//                     alpha tweens of a graphic, material, renderer or
//                     canvas group);
//   VectorTweenBatch  MoveTo, MoveToLocal, ScaleTo, LerpVector;
//   ColourTweenBatch  LerpColour, LerpAlpha of a colour, the colour tweens
//                     of a graphic, sprite, material or renderer.
// One sweep works out every value (runs of tweens sharing one of the
// toolkit's curves in a loop of their own, the curve inlined), then, in
// start order, each tween writes its transform (MoveTo, ScaleTo) and calls
// its value callback, or ends. The values are the ones the tween's own step
// gives, operation for operation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"
#include "engine/routines/routine_batch.h"
#include "gameplay_toolkit/tweens/br_ease.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace BRGameplay {

template <class V>
class TweenBatch final : public engine::RoutineBatch {
public:
    using ValueCallback = std::function<void(V)>;
    // What a step writes before it calls the value callback: nothing, or a
    // transform's world position, local position or local scale (Vector3
    // tweens only).
    enum class Target : uint8_t { NONE, POSITION, LOCAL_POSITION, LOCAL_SCALE };

    // One tween after its first step, as its routine hands it over.
    struct Entry {
        float elapsed = 0.0f;
        float duration = 0.0f;
        V start{};
        V end{};
        float (*plainEase)(float) = nullptr;  // the ease when it is a plain function
        BREase::EaseFunction ease;
        bool clamp = true;
        bool unscaledTime = false;
        bool instant = false;
        bool stepped = false;
        ValueCallback valueChanged;
        RoutineUtils::AliveCheck alive;  // empty: always there
        Target target = Target::NONE;
        engine::Ref<engine::Transform> transform;  // with a target: it must be there too
    };

    // Writes `value` to the transform as a step of the tween does.
    static void Write(Target target, engine::Transform& transform, const V& value);

protected:
    bool Take(void* entry) override;
    void Run(size_t begin, size_t end, const engine::FrameTime& time) override;
    void Release(size_t index) override;
    void Compact(const std::vector<uint8_t>& keep) override;

private:
    static constexpr bool HAS_TARGET = std::is_same_v<V, engine::Vector3>;

    // Elements that keep their address while more are added (a callback
    // running from here may start tweens), in blocks that are kept once made.
    template <class T>
    class Blocks {
    public:
        T& operator[](size_t i) { return m_blocks[i / BLOCK][i % BLOCK]; }
        size_t Size() const { return m_size; }
        void PushBack(T value) {
            if (m_size == m_blocks.size() * BLOCK) m_blocks.push_back(std::make_unique<T[]>(BLOCK));
            (*this)[m_size++] = std::move(value);
        }
        void Shrink(size_t size) {
            for (size_t i = size; i < m_size; ++i) (*this)[i] = T();
            m_size = size;
        }

    private:
        static constexpr size_t BLOCK = 256;
        std::vector<std::unique_ptr<T[]>> m_blocks;
        size_t m_size = 0;
    };

    // The curve of an entry: one of BREase's (by its Type number), another
    // plain function, or a function object (an editor-made curve).
    static constexpr uint8_t CURVE_COUNT = 31;  // LINEAR .. IN_OUT_BOUNCE
    static constexpr uint8_t OTHER_PLAIN = CURVE_COUNT;
    static constexpr uint8_t NOT_PLAIN = CURVE_COUNT + 1;
    static uint8_t CurveOf(float (*plain)(float));
    // The value sweep over [from, to) for entries of one curve kind.
    template <uint8_t CURVE>
    void Sweep(size_t from, size_t to, float scaled, float unscaled);
    using SweepFunction = void (TweenBatch::*)(size_t, size_t, float, float);
    template <size_t... K>
    static constexpr std::array<SweepFunction, sizeof...(K)> MakeSweeps(std::index_sequence<K...>) {
        return {&TweenBatch::Sweep<static_cast<uint8_t>(K)>...};
    }
    void Drop(size_t index);

    enum : uint8_t {
        CLAMP = 1, UNSCALED = 2, INSTANT = 4, STEPPED = 8, OVER = 16, FAILED = 32,
        // It has a value callback or an alive check: most transform tweens
        // have neither, and need not read them.
        CALLS_BACK = 64, CHECKS_ALIVE = 128,
    };
    std::vector<float> m_elapsed;
    std::vector<float> m_duration;
    std::vector<V> m_start;
    std::vector<V> m_end;
    std::vector<V> m_value;
    std::vector<uint8_t> m_flags;
    std::vector<uint8_t> m_curve;
    std::vector<float (*)(float)> m_plainEase;
    std::vector<Target> m_target;                           // Vector3 tweens only
    std::vector<engine::Ref<engine::Transform>> m_transform;  // Vector3 tweens only
    // Where the transform and its object's life token were when taken: read
    // ahead of the writes (a hint only; the handle above says if it is there).
    std::vector<const void*> m_transformHint;
    std::vector<const void*> m_lifeHint;
    Blocks<BREase::EaseFunction> m_ease;
    Blocks<ValueCallback> m_valueChanged;
    Blocks<RoutineUtils::AliveCheck> m_alive;
    std::vector<std::pair<size_t, std::exception_ptr>> m_errors;  // this run's, from curves
    static constexpr size_t NONE = SIZE_MAX;
    size_t m_calling = NONE;      // the entry whose callback runs now
    bool m_dropCalling = false;   // it ended meanwhile: let go of it after
};

using FloatTweenBatch = TweenBatch<float>;
using VectorTweenBatch = TweenBatch<engine::Vector3>;
using ColourTweenBatch = TweenBatch<engine::Colour>;

extern template class TweenBatch<float>;
extern template class TweenBatch<engine::Vector3>;
extern template class TweenBatch<engine::Colour>;

}  // namespace BRGameplay
