/*
 * Plays the movements on its object one after another, endlessly. PlayNext picks a movement and
 * starts it, the movement reports back through OnMovementFinished, and that calls PlayNext again.
 * The time offset links the rounds: what one movement ran over is taken off the next.
 */
#include "gameplay_toolkit/paths/pattern.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/scene_object.h"

namespace BRGameplay {

void Pattern::OnCreated() {
    // Cleared so that a repeated call does not list movements twice.
    m_movements.clear();
    for (PatternMovement* movement : GetObject().GetComponents<PatternMovement>()) m_movements.emplace_back(movement);
}

void Pattern::OnFirstFrame() {
    if (m_playOnStart) PlayNext();
}

// With ping-pong the end movements play once in each direction: three movements run 0, 1, 2, 2, 1,
// 0, 0, 1. Running backwards past the first turns forward even without ping-pong.
void Pattern::StepIndex() {
    const int last = static_cast<int>(m_movements.size()) - 1;
    m_current += m_backWards ? -1 : 1;
    if (m_backWards && m_current < 0) {
        m_current = 0;
        m_backWards = false;
    } else if (!m_backWards && m_current > last) {
        if (m_pingpong) {
            m_current = last;
            m_backWards = true;
        } else {
            m_current = 0;
        }
    }
}

void Pattern::PlayNext() {
    if (m_movements.empty()) return;
    float total = 0;
    for (const auto& ref : m_movements)
        if (const PatternMovement* m = ref.Get()) total += std::max(m->Duration(), 0.0f);
    // An infinite offset would never be used up by the skipping below.
    if (!std::isfinite(m_timeOffset)) m_timeOffset = 0;
    // With nothing to spend the carried time on, skipping would never end.
    if (total <= 0) m_timeOffset = 0;

    for (;;) {
        StepIndex();
        PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get();
        if (!movement) {
            if (total <= 0) return;  // only dead movements would be left to try
            continue;
        }
        const float duration = std::max(movement->Duration(), 0.0f);
        if (m_timeOffset < 0) {
            if (duration > 0) {
                // Spent inside this movement: try it again with what is left.
                m_timeOffset += duration;
                // Undoes the step, so the next StepIndex lands here again. An offset of -1 on a
                // movement of 3 becomes 2, and it starts 2 in.
                m_current -= m_backWards ? -1 : 1;
            }
            continue;
        }
        // Skips movements the offset covers whole: with durations 2 and 3 and an offset of 4, the
        // first is dropped and the second starts at 2. An exact fit is skipped too.
        if (total > 0 && m_timeOffset >= duration) {
            m_timeOffset -= duration;
            continue;
        }
        // The callback holds a plain this, so the pattern must still exist when the movement
        // finishes.
        auto finished = [this](float overshoot) { OnMovementFinished(overshoot); };
        if (m_backWards) movement->PlayBackwards(finished, m_timeOffset, m_speedMultiplier);
        else movement->Play(finished, m_timeOffset, m_speedMultiplier);
        return;
    }
}

void Pattern::OnMovementFinished(float overshoot) {
    m_timeOffset = overshoot;
    PlayNext();
}

void Pattern::StopPattern() {
    // Covers an empty list and an index that points at no movement.
    if (m_current < 0 || static_cast<size_t>(m_current) >= m_movements.size()) return;
    if (PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get()) movement->Stop(false);
}

void Pattern::Reflect(engine::Fields& f) {
    f("m_backWards", m_backWards);
    f("m_speedMultiplier", m_speedMultiplier);
    f("m_timeOffset", m_timeOffset);
    f("m_pingpong", m_pingpong);
    f("m_playOnStart", m_playOnStart);
}

}  // namespace BRGameplay
