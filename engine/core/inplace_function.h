#pragma once
// InplaceFunction<R(Args...), Capacity> is a move-only callable holder that
// never touches the heap: the callable lives in a fixed in-place buffer of
// `Capacity` bytes (48 by default: room for a lambda holding a Ref or two
// handles and a few values).
//
// - A callable larger than the buffer, more aligned than std::max_align_t,
//   or whose move may throw does not compile (static_assert naming the
//   limit), so a capture that grows past the room is found at build time
//   instead of turning into an allocation.
// - Moving moves the held callable and leaves the source empty; the held
//   callable is destroyed exactly once (by the holder it ends up in).
// - Built from a null function pointer or an empty std::function it is
//   empty, as std::function would be.
// - Calling an empty one is a programming error (asserted); test it with
//   `if (f)` first, as with std::function.
//
// Use it where a callback is stored and run later on a path that must not
// allocate (a finished-callback of an animation, a per-frame hook).

#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

namespace inplace_function_detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsInplaceFunction : std::false_type {};
template <class S, std::size_t C>
struct IsInplaceFunction<InplaceFunction<S, C>> : std::true_type {};
}  // namespace inplace_function_detail

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<!inplace_function_detail::IsInplaceFunction<Fn>::value &&
                                       std::is_invocable_r_v<R, Fn&, Args...>>>
    InplaceFunction(F&& callable) {
        static_assert(sizeof(Fn) <= Capacity,
                      "the callable does not fit the in-place buffer: capture less (or by handle) or raise Capacity");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "the callable is over-aligned for the in-place buffer");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "the callable's move must not throw");
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                      inplace_function_detail::IsStdFunction<Fn>::value) {
            if (callable == nullptr) return;
        }
        ::new (static_cast<void*>(m_storage)) Fn(std::forward<F>(callable));
        m_ops = &kOps<Fn>;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { TakeFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!inplace_function_detail::IsInplaceFunction<std::decay_t<F>>::value &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    InplaceFunction& operator=(F&& callable) {
        return *this = InplaceFunction(std::forward<F>(callable));
    }

    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;

    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    friend bool operator==(const InplaceFunction& f, std::nullptr_t) noexcept { return !f; }

    R operator()(Args... args) const {
        assert(m_ops && "calling an empty InplaceFunction");
        return m_ops->invoke(m_storage, std::forward<Args>(args)...);
    }

    // Destroys the held callable (if any); the holder is empty afterwards.
    void Reset() noexcept {
        if (!m_ops) return;
        const Ops* ops = m_ops;
        m_ops = nullptr;
        ops->destroy(m_storage);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*moveTo)(void* from, void* to) noexcept;  // move-constructs at `to`, destroys `from`
        void (*destroy)(void*) noexcept;
    };

    template <class Fn>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R {
            return std::invoke(*static_cast<Fn*>(self), std::forward<Args>(args)...);
        },
        [](void* from, void* to) noexcept {
            Fn* source = static_cast<Fn*>(from);
            ::new (to) Fn(std::move(*source));
            source->~Fn();
        },
        [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); },
    };

    void TakeFrom(InplaceFunction& other) noexcept {
        if (!other.m_ops) return;
        other.m_ops->moveTo(other.m_storage, m_storage);
        m_ops = other.m_ops;
        other.m_ops = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char m_storage[Capacity];
    const Ops* m_ops = nullptr;
};

}  // namespace engine
