/*
 * Builds a frame-ordered list of touch events and plays it into a PointerInput. The builder calls
 * all go through Add, which keeps the list sorted, and each Feed sends the events now due and
 * moves on one frame. m_next splits the list into events already fed and those still to come.
 */
#include "engine/input/scripted_touches.h"

#include <algorithm>

namespace engine {

void ScriptedTouches::Add(Event event) {
    // A frame already played is moved to the next one to feed: with m_frame at 5, an event for
    // frame 2 lands on 5.
    event.frame = std::max(event.frame, m_frame);
    // After every event of the same or an earlier frame: keeps the order added.
    auto at = std::upper_bound(m_events.begin() + static_cast<std::ptrdiff_t>(m_next), m_events.end(), event.frame,
                               [](int frame, const Event& e) { return frame < e.frame; });
    m_events.insert(at, event);
}

ScriptedTouches& ScriptedTouches::Press(int frame, int finger, Vector2 position) {
    Add({frame, Kind::Press, finger, position});
    return *this;
}

ScriptedTouches& ScriptedTouches::MoveTo(int frame, int finger, Vector2 position) {
    Add({frame, Kind::Move, finger, position});
    return *this;
}

ScriptedTouches& ScriptedTouches::Release(int frame, int finger) {
    Add({frame, Kind::Release, finger, {}});
    return *this;
}

ScriptedTouches& ScriptedTouches::Tap(int frame, int finger, Vector2 position) {
    Press(frame, finger, position);
    return Release(frame, finger);
}

// From x 0 to 8 at frame 10 with 4 moves and a hold of 3: moves to 2, 4, 6 and 8 at frames 11 to
// 14, release at 17.
ScriptedTouches& ScriptedTouches::Drag(int frame, int finger, Vector2 from, Vector2 to, int moveFrames,
                                       int holdFrames) {
    Press(frame, finger, from);
    const int steps = std::max(moveFrames, 0);
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        MoveTo(frame + k, finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // Without move frames the jump to the end shares the press's frame, and is fed after it
    // because it was added later.
    if (steps == 0 && (from.x != to.x || from.y != to.y)) MoveTo(frame, finger, to);
    if (holdFrames >= 0) Release(frame + steps + holdFrames, finger);
    return *this;
}

int ScriptedTouches::LastFrame() const { return m_events.empty() ? -1 : m_events.back().frame; }

void ScriptedTouches::Feed(PointerInput& input) {
    while (m_next < m_events.size() && m_events[m_next].frame <= m_frame) {
        const Event e = m_events[m_next++];
        switch (e.kind) {
        case Kind::Press: input.Press(e.finger, e.position); break;
        case Kind::Move: input.MoveTo(e.finger, e.position); break;
        case Kind::Release: input.Release(e.finger); break;
        }
    }
    // Counts feeds, not events, so frames with nothing due still pass.
    ++m_frame;
}

}  // namespace engine
