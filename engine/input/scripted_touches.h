#pragma once
// ScriptedTouches: a timeline of touches played into PointerInput, for
// tests and headless runs (a bot steering the player). It feeds the same
// Press/MoveTo/Release calls the desktop window makes, so every consumer
// (the UI event system, touch areas, the joystick) sees a scripted finger
// exactly as it sees a mouse or a real touch.
//
//     auto script = std::make_shared<engine::ScriptedTouches>();
//     script->Drag(/*frame*/ 0, /*finger*/ 0, {540, 400}, {810, 400}, /*moveFrames*/ 10, /*holdFrames*/ 60);
//     engine.GetSubsystem<engine::PointerInput>().AddSource(script);
//     engine.Step(80);
//
// Frames count the input phases since the source was added: frame 0 is the
// first Engine::Step after AddSource, and what is scheduled for frame k is
// visible to every component in that step. Events of one frame are fed in
// the order they were added. An event added for a frame already played is
// fed at the next frame. Positions are screen pixels, origin bottom left.
//
// The source ends (and PointerInput lets it go) once every event has been
// fed, unless SetEndWhenDone(false) keeps it for events added later.

#include <vector>

#include "engine/input/pointer_input.h"
#include "engine/math/vector.h"

namespace engine {

class ScriptedTouches : public PointerSource {
public:
    ScriptedTouches& Press(int frame, int finger, Vector2 position);
    ScriptedTouches& MoveTo(int frame, int finger, Vector2 position);
    ScriptedTouches& Release(int frame, int finger);
    // Down and up in one frame (seen as pressed and released together).
    ScriptedTouches& Tap(int frame, int finger, Vector2 position);
    // Down at `from` in `frame`; then one move per frame in equal steps,
    // reaching `to` at frame + moveFrames; the release follows `holdFrames`
    // frames after that (0: in the frame of the last move), or never when
    // holdFrames is negative.
    ScriptedTouches& Drag(int frame, int finger, Vector2 from, Vector2 to, int moveFrames, int holdFrames = 0);

    // Frames played so far (the frame the next feed plays).
    int Frame() const { return m_frame; }
    // The last frame that has an event, or -1 with none.
    int LastFrame() const;
    void SetEndWhenDone(bool end) { m_endWhenDone = end; }

    void Feed(PointerInput& input) override;
    bool Finished() const override { return m_endWhenDone && m_next >= m_events.size(); }

private:
    enum class Kind { Press, Move, Release };
    struct Event {
        int frame;
        Kind kind;
        int finger;
        Vector2 position;
    };
    void Add(Event event);

    std::vector<Event> m_events;  // by frame, then by the order added
    size_t m_next = 0;            // first event not yet fed
    int m_frame = 0;
    bool m_endWhenDone = true;
};

}  // namespace engine
