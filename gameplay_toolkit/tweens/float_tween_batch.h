#pragma once
// FloatTweenBatch: the steps of every running float tween (LerpFloat and
// what is built on it) of one scheduler, taken over from their routines
// after their first step and run together over arrays: one sweep works out
// every value, then, in start order, each tween's value callback or its
// end. The values are the ones the tween's own step would give.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <memory>
#include <vector>

#include "engine/routines/routine_batch.h"
#include "gameplay_toolkit/tweens/br_ease.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace BRGameplay {

class FloatTweenBatch final : public engine::RoutineBatch {
public:
    // One tween after its first step, as its routine hands it over.
    struct Entry {
        float elapsed = 0.0f;
        float duration = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
        float (*plainEase)(float) = nullptr;  // the ease when it is a plain function
        BREase::EaseFunction ease;
        bool clamp = true;
        bool unscaledTime = false;
        bool instant = false;
        bool stepped = false;
        RoutineUtils::FloatCallback valueChanged;
        RoutineUtils::AliveCheck alive;  // empty: always there
    };

protected:
    bool Take(void* entry) override;
    void Run(size_t begin, size_t end, const engine::FrameTime& time) override;
    void Release(size_t index) override;
    void Compact(const std::vector<uint8_t>& keep) override;

private:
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

    void Drop(size_t index);

    enum : uint8_t { CLAMP = 1, UNSCALED = 2, INSTANT = 4, STEPPED = 8, OVER = 16, FAILED = 32 };
    std::vector<float> m_elapsed;
    std::vector<float> m_duration;
    std::vector<float> m_start;
    std::vector<float> m_end;
    std::vector<float> m_value;
    std::vector<uint8_t> m_flags;
    std::vector<float (*)(float)> m_plainEase;
    Blocks<BREase::EaseFunction> m_ease;
    Blocks<RoutineUtils::FloatCallback> m_valueChanged;
    Blocks<RoutineUtils::AliveCheck> m_alive;
    std::vector<std::pair<size_t, std::exception_ptr>> m_errors;  // this run's, from curves
    static constexpr size_t NONE = SIZE_MAX;
    size_t m_calling = NONE;      // the entry whose callback runs now
    bool m_dropCalling = false;   // it ended meanwhile: let go of it after
};

}  // namespace BRGameplay
