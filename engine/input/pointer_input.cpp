#include "engine/input/pointer_input.h"

namespace engine {

void PointerInput::Press(int finger, Vector2 position) {
    if (Valid(finger)) m_fed.push_back({Kind::Press, finger, position});
}

void PointerInput::MoveTo(int finger, Vector2 position) {
    if (Valid(finger)) m_fed.push_back({Kind::Move, finger, position});
}

void PointerInput::Release(int finger) {
    if (Valid(finger)) m_fed.push_back({Kind::Release, finger, {}});
}

void PointerInput::ReleaseAll() {
    // Held after what was fed is applied: a finger pressed since the last
    // sample must end too, or it would stay held with nothing to lift it.
    bool held[MAX_FINGERS];
    for (int i = 0; i < MAX_FINGERS; ++i) held[i] = m_fingers[i].held;
    for (const Fed& e : m_fed) {
        if (e.kind == Kind::Press) held[e.finger] = true;
        else if (e.kind == Kind::Release) held[e.finger] = false;
    }
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (held[i]) Release(i);
}

bool PointerInput::GetPointerDown(int finger) const { return Valid(finger) && m_fingers[finger].down; }
bool PointerInput::GetPointer(int finger) const { return Valid(finger) && m_fingers[finger].held; }
bool PointerInput::GetPointerUp(int finger) const { return Valid(finger) && m_fingers[finger].up; }
Vector2 PointerInput::Position(int finger) const { return Valid(finger) ? m_fingers[finger].position : Vector2{}; }

void PointerInput::AddSource(std::shared_ptr<PointerSource> source) {
    if (source) m_sources.push_back(std::move(source));
}

void PointerInput::RemoveSource(const PointerSource& source) {
    std::erase_if(m_sources, [&](const std::shared_ptr<PointerSource>& s) { return s.get() == &source; });
}

void PointerInput::OnInput(Engine&) {
    // A source may add or remove sources while it feeds: walk a copy.
    if (!m_sources.empty()) {
        const auto sources = m_sources;
        for (const auto& source : sources) source->Feed(*this);
        std::erase_if(m_sources, [](const std::shared_ptr<PointerSource>& s) { return s->Finished(); });
    }
    for (Finger& f : m_fingers) {
        f.down = f.up = f.moved = false;
        f.framePosition = f.position;
    }
    for (const Fed& e : m_fed) {
        Finger& f = m_fingers[e.finger];
        switch (e.kind) {
        case Kind::Press:
            // A second press without a release is a new contact: keep it held.
            f.down = true;
            f.held = true;
            f.framePosition = e.position;
            f.position = e.position;
            break;
        case Kind::Move:
            f.moved = f.moved || f.position != e.position;
            f.position = e.position;
            break;
        case Kind::Release:
            if (f.held || f.down) {
                f.held = false;
                f.up = true;
            }
            break;
        }
    }
    m_fed.clear();

    m_touches.clear();
    for (int i = 0; i < MAX_FINGERS; ++i) {
        const Finger& f = m_fingers[i];
        if (!f.held && !f.down && !f.up) continue;
        Touch t;
        t.fingerId = i;
        t.position = f.position;
        t.deltaPosition = f.position - f.framePosition;
        if (f.down) t.phase = TouchPhase::Began;
        else if (f.up) t.phase = TouchPhase::Ended;
        else t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        if (f.down && f.up) t.phase = TouchPhase::Began;  // tapped within one frame; Ended is read from GetPointerUp
        m_touches.push_back(t);
    }
}

}  // namespace engine
