/*
 * Carries out the state changes that handlers and owners ask for. SetStateIndex only stores the
 * wanted index, and Update compares it with the current one, runs the exit and enter handlers if
 * they differ, and then runs the update handler of whichever state is in force. FixedUpdate serves
 * the physics step and leaves the state alone. Four handler arrays of equal length, indexed by
 * state number, tie registration to execution.
 */
#include "gameplay_toolkit/state_machine/state_machine.h"

#include <string>

#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace BRGameplay {

// A zero or negative count gives empty arrays, so every index is then refused. All four get the
// same size because IsValid checks against the enter array alone and the result is used to index
// the others.
StateMachine::StateMachine(int nStates, bool debug) : m_debug(debug) {
    const size_t count = nStates > 0 ? static_cast<size_t>(nStates) : 0;
    m_onEnterFunc.resize(count);
    m_onExitFunc.resize(count);
    m_onUpdateFunc.resize(count);
    m_onFixedUpdateFunc.resize(count);
}

// Replaces all four slots at once. Handlers left out of a second registration arrive as empty
// Functions and clear the earlier ones.
void StateMachine::RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit,
                                      Function onFixedUpdate) {
    // With 3 states, 0 to 2 pass, while -1 and 3 are logged and dropped.
    if (!IsValid(state)) {
        engine::Log::Error("StateMachine: cannot register state " + std::to_string(state) + " of " +
                           std::to_string(StateCount()));
        return;
    }
    const auto i = static_cast<size_t>(state);
    m_onEnterFunc[i] = std::move(onEnter);
    m_onUpdateFunc[i] = std::move(onUpdate);
    m_onExitFunc[i] = std::move(onExit);
    m_onFixedUpdateFunc[i] = std::move(onFixedUpdate);
}

void StateMachine::SetStateIndex(int state) {
    if (!IsValid(state)) {
        // Recording it would make the next Update index past the handler
        // arrays; the state in force and any earlier request stay.
        engine::Log::Error("StateMachine: state " + std::to_string(state) + " of " + std::to_string(StateCount()) +
                           " requested, ignored");
        return;
    }
    if (m_debug) engine::Log::Info("SET From " + std::to_string(m_currentState) + " to " + std::to_string(state));
    // A later request before the next Update overwrites this one. Requesting the state already in
    // force cancels a pending change, since Update then sees no difference.
    m_NextState = state;
}

void StateMachine::Update() {
    m_time += engine::Time::Delta();
    if (m_NextState != m_currentState) {
        // The first switch starts from -1, which has no handlers, so no exit runs. The target
        // needs no such check, because SetStateIndex never stores a negative index.
        if (m_currentState >= 0) Execute(m_onExitFunc[static_cast<size_t>(m_currentState)]);
        if (m_debug)
            engine::Log::Info("From " + std::to_string(m_currentState) + " to " + std::to_string(m_NextState));
        // Read after the exit handler: a request it made decides the target.
        m_lastState = m_currentState;
        // m_NextState is not cleared; being equal to the current state is what marks that nothing
        // is pending. It also means a request made by the enter handler below stands out as a
        // difference and is carried out on the next Update.
        m_currentState = m_NextState;
        Execute(m_onEnterFunc[static_cast<size_t>(m_currentState)]);
        // The clocks restart after the enter handler, which therefore still reads the old state's
        // times. The update handler that follows sees 0 on its first run and one frame's delta on
        // the second.
        m_time = 0.0f;
        m_timeFixed = 0.0f;
    }
    if (m_currentState >= 0) Execute(m_onUpdateFunc[static_cast<size_t>(m_currentState)]);
}

// Before the first switch there is no state to run, so the physics clock does not advance either.
void StateMachine::FixedUpdate() {
    if (m_currentState < 0) return;
    m_timeFixed += engine::Time::FixedDelta();
    Execute(m_onFixedUpdateFunc[static_cast<size_t>(m_currentState)]);
}

}  // namespace BRGameplay
