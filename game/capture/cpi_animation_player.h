#pragma once
// CPIAnimationPlayer: runs a capture scene while a finger is held. At
// creation it collects, from each object of m_gameObjects in order, the
// animators, timeline players and video players on it and below it
// (inactive ones too: a timeline may switch an animated object on later),
// brings everything to a standstill (Stop(0)) and sets the engine's time
// scale to 1.
//
//   finger down (TouchArea::Input DOWN)  Play(m_playStopTime)
//   finger up   (UP)                     Stop(m_playStopTime)
//
// Play ramps every animator's speed from 0 to 1; the first Play starts
// every timeline player, later ones (with at least one timeline player)
// ramp the time scale from 0 to 1 instead; every video plays. Stop ramps
// every animator's speed from 1 to 0; after the first Play, with at least
// one timeline player, it ramps the time scale from 1 to 0; every video
// pauses. A scene without timeline players never touches the time scale
// after its creation.
//
// A ramp is a routine on this component counting real time (the unscaled
// delta), so it ends under a time scale of 0 as well: each frame while
// the elapsed time is below the ramp's length the value is the linear
// blend by elapsed / length, then the frame's unscaled delta is added;
// once it has reached the length the value is the end value (at once for
// a length of 0). A new ramp does not stop the ones still running.
//
// After CPILevelComplete touches are ignored (m_enabled false).

#include <vector>

#include "core_framework/events/hub_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/input/touch_area.h"

namespace engine {
class Animator;
class TimelinePlayer;
class VideoPlayer;
}  // namespace engine

namespace OilField {

class CPIAnimationPlayer : public engine::Component {
public:
    void Play(float time);
    void Stop(float time);
    // The handler of TouchArea::Input.
    void Event_Input(BRGameplay::TouchArea::PressType press);

    bool IsEnabled() const { return m_enabled; }
    bool HasPlayed() const { return m_playing; }
    float PlayStopTime() const { return m_playStopTime; }
    void SetPlayStopTime(float seconds) { m_playStopTime = seconds > 0 ? seconds : 0; }
    // For scenes made in code: set before the component is created.
    void SetGameObjects(std::vector<engine::Ref<engine::SceneObject>> objects) { m_gameObjects = std::move(objects); }
    const std::vector<engine::Ref<engine::Animator>>& Animators() const { return m_animators; }
    const std::vector<engine::Ref<engine::TimelinePlayer>>& Directors() const { return m_directors; }
    const std::vector<engine::Ref<engine::VideoPlayer>>& Videos() const { return m_videos; }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    enum class Ramped { ANIMATOR_SPEED, TIME_SCALE };
    void StartRamp(Ramped what, float from, float to, float time);
    engine::Routine Ramp(Ramped what, float from, float to, float time);
    void Apply(Ramped what, float value);
    void OnLevelComplete();

    std::vector<engine::Ref<engine::SceneObject>> m_gameObjects;
    float m_playStopTime = 0.5f;
    std::vector<engine::Ref<engine::Animator>> m_animators;
    std::vector<engine::Ref<engine::TimelinePlayer>> m_directors;
    std::vector<engine::Ref<engine::VideoPlayer>> m_videos;
    bool m_enabled = true;
    bool m_playing = false;

    engine::EventToken m_inputToken{};
    engine::EventToken m_completeToken{};
};

}  // namespace OilField
