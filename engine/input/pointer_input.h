#pragma once
// PointerInput is the engine's pointer and touch source: one state per
// finger (pressed this frame, held, released this frame, position), sampled
// once per frame in the input phase. The window front end and tests feed it
// through Press/MoveTo/Release; what they feed becomes visible at the next
// frame's input phase, so every component of a frame sees the same state.
//
// Positions are screen pixels, origin at the bottom left, y up. Finger 0 is
// the primary pointer (the mouse on a desktop).
//
// Sources: whatever feeds the input goes through Press/MoveTo/Release. The
// desktop window calls them from its event pump before each frame; a
// PointerSource added here (a scripted timeline of touches, a bot) is asked
// for its input at the start of every input phase, before the sample, so
// what it feeds is seen in that same frame. Consumers never know which
// source a finger came from.

#include <memory>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class PointerInput;

// Something that feeds fingers frame by frame (see ScriptedTouches).
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Called at the start of each input phase: feed this frame's input.
    virtual void Feed(PointerInput& input) = 0;
    // A finished source is dropped after its feed.
    virtual bool Finished() const { return false; }
};

class PointerInput : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::INPUT; }
    static constexpr int MAX_FINGERS = 10;

    explicit PointerInput(Engine& engine) {}

    // Feeding (applied at the next input phase, in call order). Fingers
    // outside [0, MAX_FINGERS) are ignored. A press and release fed before the
    // same frame give a frame where the finger is both pressed and released.
    void Press(int finger, Vector2 position);
    void MoveTo(int finger, Vector2 position);
    void Release(int finger);
    // Ends every held finger at the next frame (focus lost), those pressed
    // since the last frame included.
    void ReleaseAll();

    // Sources are asked in the order they were added; the input keeps them
    // alive until they finish or are removed.
    void AddSource(std::shared_ptr<PointerSource> source);
    void RemoveSource(const PointerSource& source);
    bool HasSources() const { return !m_sources.empty(); }

    // Per-frame state.
    bool GetPointerDown(int finger = 0) const;  // pressed this frame
    bool GetPointer(int finger = 0) const;      // held now
    bool GetPointerUp(int finger = 0) const;    // released this frame
    Vector2 Position(int finger = 0) const;     // last known position
    Vector2 PrimaryPosition() const { return Position(0); }
    // Fingers that are held or changed this frame, in finger order.
    const std::vector<Touch>& Touches() const { return m_touches; }
    int TouchCount() const { return static_cast<int>(m_touches.size()); }

    // Whether the desktop front end draws the pointer cursor.
    bool CursorVisible() const { return m_cursorVisible; }
    void SetCursorVisible(bool visible) { m_cursorVisible = visible; }

    void OnInput(Engine& engine) override;

private:
    enum class Kind { Press, Move, Release };
    struct Fed {
        Kind kind;
        int finger;
        Vector2 position;
    };
    struct Finger {
        bool held = false;
        bool down = false;
        bool up = false;
        bool moved = false;
        Vector2 position;
        Vector2 framePosition;  // position at the previous sample
    };
    static bool Valid(int finger) { return finger >= 0 && finger < MAX_FINGERS; }

    std::vector<std::shared_ptr<PointerSource>> m_sources;
    std::vector<Fed> m_fed;
    Finger m_fingers[MAX_FINGERS];
    std::vector<Touch> m_touches;
    bool m_cursorVisible = true;
};

}  // namespace engine
