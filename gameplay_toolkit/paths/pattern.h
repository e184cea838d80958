#pragma once
// Pattern chains the PatternMovement components of its object into one
// endless sequence: 0, 1, 2, 0, 1, ... or, with ping-pong, 0, 1, 2 then
// 2, 1, 0 backwards and forwards again. Each movement starts with the time
// its predecessor overshot, so a long frame carries on into the next
// movements instead of being lost; a movement shorter than the carried time
// is skipped.
//
// A chain whose movements all last zero seconds has nothing to spend
// carried time on: it drops it and plays its movements as they come,
// rather than skipping through them without end.

#include <vector>

#include "engine/core/component.h"
#include "gameplay_toolkit/paths/pattern_movement.h"

namespace BRGameplay {

class Pattern : public engine::Component {
public:
    void PlayNext();
    void PlayPattern() { PlayNext(); }
    void StopPattern();

    int Current() const { return m_current; }
    bool GoingBackwards() const { return m_backWards; }
    void SetPingPong(bool on) { m_pingpong = on; }
    void SetPlayOnStart(bool on) { m_playOnStart = on; }
    void SetSpeedMultiplier(float speed) { m_speedMultiplier = speed; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }
    const std::vector<engine::Ref<PatternMovement>>& Movements() const { return m_movements; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

private:
    void StepIndex();
    void OnMovementFinished(float overshoot);

    std::vector<engine::Ref<PatternMovement>> m_movements;
    int m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1.0f;
    float m_timeOffset = 0;
    bool m_pingpong = false;
    bool m_playOnStart = true;
};

}  // namespace BRGameplay
