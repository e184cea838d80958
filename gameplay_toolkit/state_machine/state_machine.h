#pragma once
// StateMachine: the small state engine that scene components embed to run
// their behaviour as numbered states (the player, every machine). Each state
// has up to four handlers: enter, per frame, exit and per physics step.
//
// SetState only records a request; the owner's next Update carries it out
// (exit, switch, enter, time reset, update), so a state never changes in the
// middle of a handler. FixedUpdate never switches: until the next Update the
// physics steps keep running the old state's handler.
//
// States are the values of an enumeration of the owner's choosing (or plain
// ints); valid indices are 0 to the state count minus one. Indices outside
// that range are refused with a log line and change nothing.

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace BRGameplay {

template <class S>
concept StateIndex = std::is_enum_v<S> || std::is_integral_v<S>;

class StateMachine {
public:
    // A handler slot: no arguments, no result. A slot may hold several
    // callbacks, combined with +=, which run in the order they were added.
    class Function {
    public:
        Function() = default;
        Function(std::nullptr_t) {}
        template <class F>
            requires(std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, Function> &&
                     !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
        Function(F&& f) {
            if constexpr (std::is_constructible_v<bool, const std::decay_t<F>&>) {
                if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer
            }
            m_calls = std::make_shared<const Calls>(Calls{std::function<void()>(std::forward<F>(f))});
        }

        Function& operator+=(const Function& other) {
            if (!other.m_calls) return *this;
            if (!m_calls) {
                m_calls = other.m_calls;
                return *this;
            }
            Calls combined = *m_calls;
            combined.insert(combined.end(), other.m_calls->begin(), other.m_calls->end());
            m_calls = std::make_shared<const Calls>(std::move(combined));
            return *this;
        }
        void operator()() const {
            // Holds the list while it runs, so that a handler that
            // re-registers its own state does not pull the callbacks out
            // from under this loop. The list itself is never changed in
            // place (+= makes a new one), so holding it is only a count.
            const std::shared_ptr<const Calls> calls = m_calls;
            if (!calls) return;
            for (const auto& call : *calls) call();
        }
        explicit operator bool() const { return m_calls != nullptr; }

    private:
        using Calls = std::vector<std::function<void()>>;
        std::shared_ptr<const Calls> m_calls;
    };

    template <class E>
        requires std::is_enum_v<E>
    explicit StateMachine(E stateCount) : StateMachine(static_cast<int>(stateCount), false) {}
    explicit StateMachine(int nStates, bool debug = false);

    template <StateIndex S>
    void RegisterState(S state, Function onEnter = {}, Function onUpdate = {}, Function onExit = {},
                       Function onFixedUpdate = {}) {
        RegisterStateIndex(static_cast<int>(state), std::move(onEnter), std::move(onUpdate), std::move(onExit),
                           std::move(onFixedUpdate));
    }
    template <StateIndex S>
    void SetState(S state) {
        SetStateIndex(static_cast<int>(state));
    }
    template <StateIndex S>
    bool IsState(S state) const {
        return m_currentState == static_cast<int>(state);
    }

    int GetState() const { return m_currentState; }
    int GetLastState() const { return m_lastState; }
    // The pending request (the state in force when none is pending; -1 at
    // construction).
    int GetNextState() const { return m_NextState; }
    float GetStateTime() const { return m_time; }
    float GetStateTimeFixed() const { return m_timeFixed; }
    int StateCount() const { return static_cast<int>(m_onEnterFunc.size()); }

    void Update();
    void FixedUpdate();

    static void Execute(const Function& f) {
        if (f) f();
    }

private:
    void RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit, Function onFixedUpdate);
    void SetStateIndex(int state);
    bool IsValid(int state) const { return state >= 0 && state < StateCount(); }

    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc;
    std::vector<Function> m_onExitFunc;
    std::vector<Function> m_onUpdateFunc;
    std::vector<Function> m_onFixedUpdateFunc;
    float m_time = 0.0f;
    float m_timeFixed = 0.0f;
};

}  // namespace BRGameplay
