#pragma once
// Routines are frame-stepped C++20 coroutines.
//
//   Routine Blink(Ref<Image> image) {
//       for (int i = 0; i < 3; ++i) {
//           image->SetEnabled(false);
//           co_await Seconds{0.2f};
//           image->SetEnabled(true);
//           co_await NextFrame{};
//       }
//   }
//   RoutineHandle h = component.StartRoutine(Blink(image));
//
// The first step runs at once, inside StartRoutine. Every wait lasts at least
// until the next frame (EndOfFrame and FixedStep excepted, see below):
//   NextFrame{}        resumes after the update hooks of the next frame
//   Seconds{s}         after s seconds of scaled time (never under scale 0)
//   RealSeconds{s}     after s seconds of unscaled time
//   EndOfFrame{}       after this frame's late update and render
//   FixedStep{}        after the next fixed step's physics
//   Until{predicate}   the first frame after this one whose check is true
//   co_await Other()   runs Other at once and continues when it ends
//   co_await handle    continues once that running routine has ended
//   co_await ThisFrame{}  does not wait: answers the frame time of the
//                      scheduler running the routine (nullptr outside one)
//   co_await InBatch{batch, entry}  hands the routine's remaining steps to
//                      a RoutineBatch that runs them with others of its kind
//                      over its own arrays (routine_batch.h)
//   co_await ThisScheduler{}  does not wait: the scheduler running it
//   co_await EveryFrame{step, context}  from the next frame on, where a
//                      NextFrame wait would resume, the scheduler calls
//                      step(context) in the routine's place, once a frame;
//                      the first call that answers false resumes the routine
//                      at once. For per-frame work that is a plain function
//                      of state kept in the routine's frame (tweens): no
//                      resume and no new wait each frame. An exception out
//                      of step ends the routine as one out of its body does.
// Stopping a routine, or disabling or destroying its owner, ends it without
// further steps: its frame is destroyed, locals and all.
//
// Write routines as member functions or free functions taking parameters by
// value: a capturing lambda that is a coroutine dangles when the lambda dies.
//
// GCC 12 miscompiles a lambda that captures by copy something with a
// destructor (a shared_ptr, a string) when the lambda is written inside a
// co_await operand: the capture is destroyed twice. Inside a routine,
// capture its own locals by reference (they live as long as the wait), or
// name the lambda first:
//   co_await Until{[&ready] { return *ready; }};            // fine
//   auto isReady = [ready] { return *ready; };
//   co_await Until{isReady};                                 // fine
//   co_await Until{[ready] { return *ready; }};             // GCC 12: freed early

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct NextFrame {};
struct Seconds { float seconds = 0; };
struct RealSeconds { float seconds = 0; };
struct EndOfFrame {};
struct FixedStep {};
// Not an aggregate on purpose: GCC 12 destroys the members of an aggregate
// temporary in a co_await operand twice (`co_await Until{check}` freed the
// check's captures early). Built by a constructor, the temporary is
// destroyed once; its predicate moves into the routine's state at the wait.
class Until {
public:
    template <class F>
        requires std::is_constructible_v<std::function<bool()>, F&&>
    Until(F&& predicate) : predicate(std::forward<F>(predicate)) {}  // NOLINT: implicit, as the aggregate was
    std::function<bool()> predicate;
};
struct ThisFrame {};
struct ThisScheduler {};
class RoutineBatch;
struct InBatch {
    RoutineBatch* batch = nullptr;
    void* entry = nullptr;  // what the batch takes the entry's data from
};
// What a co_await InBatch answers: the batch did not take the entry (the
// routine steps itself), the entry's steps are over, or its target went.
enum class BatchEnd : uint8_t { Refused, Over, Gone };
struct EveryFrame {
    bool (*step)(void* context) = nullptr;
    void* context = nullptr;
};

class Routine;
class RoutineHandle;
class RoutineScheduler;
class FrameTime;
struct RoutineState;

enum class RoutineWait : uint8_t { None, NextFrame, ScaledTime, RealTime, EndOfFrame, FixedStep, Until, Routine, EveryFrame, Batch };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_handle); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    Handle Release() { return std::exchange(m_handle, {}); }
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// A weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    // Ends the routine without further steps; no-op when it already ended.
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    friend struct Routine::promise_type;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_state(std::move(s)) {}
    std::weak_ptr<RoutineState> m_state;
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    // What a frame pass reads of every routine it visits comes first, so
    // that a visit touches as few cache lines as it can.
    RoutineWait wait = RoutineWait::None;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool hasOwner = false;
    uint8_t listed = 0;   // the scheduler's phase lists that hold it (bit per list)
    int64_t frame = 0;
    Routine::Handle handle;
    bool (*step)(void*) = nullptr;  // an EveryFrame wait's step and context
    void* stepContext = nullptr;
    std::weak_ptr<const void> ownerLife;

    RoutineScheduler* scheduler = nullptr;
    const void* ownerKey = nullptr;
    double target = 0;
    uint64_t fixedCount = 0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> waitOn;  // the routine this one awaits
    std::weak_ptr<RoutineState> waiter;  // the routine awaiting this one
    uint64_t order = 0;   // start order: routines due together resume in it
    RoutineBatch* batch = nullptr;  // the batch stepping it (a Batch wait)
    size_t batchIndex = 0;
    BatchEnd batchEnd = BatchEnd::Refused;
};

struct Routine::promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Frames come from the routine pool: starting a routine allocates
    // nothing once the pool has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    struct WaitAwaiter {
        promise_type* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        promise_type* promise;
        Routine child;
        bool await_ready() const noexcept { return !child.IsValid(); }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };

    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(FixedStep);
    WaitAwaiter await_transform(Until until);
    WaitAwaiter await_transform(const RoutineHandle& other);
    WaitAwaiter await_transform(EveryFrame every);
    struct TimeAwaiter {
        const FrameTime* time;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        const FrameTime* await_resume() const noexcept { return time; }
    };
    TimeAwaiter await_transform(ThisFrame);
    struct SchedulerAwaiter {
        RoutineScheduler* scheduler;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        RoutineScheduler* await_resume() const noexcept { return scheduler; }
    };
    SchedulerAwaiter await_transform(ThisScheduler) { return {state ? state->scheduler : nullptr}; }
    struct BatchAwaiter {
        RoutineState* state;  // null when the batch refused the entry
        bool await_ready() const noexcept { return state == nullptr; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        BatchEnd await_resume() const noexcept { return state ? state->batchEnd : BatchEnd::Refused; }
    };
    BatchAwaiter await_transform(InBatch in);
    ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{this, std::move(child)}; }
};

}  // namespace engine
