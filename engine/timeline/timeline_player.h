#pragma once
// TimelinePlayer: plays a TimelineAsset on the objects below its own
// object; the scene's director for scripted sequences (a truck driving in,
// barrels appearing, an event at the end).
//
// Playing. Play starts from the current time (0 after Stop) or resumes
// after Pause; Pause holds the time; Stop holds nothing: the time goes
// back to 0 and nothing is evaluated until the next Play. While playing,
// the player moves its time on in its update by the frame's scaled delta
// (so the engine's time scale slows and stops it) times Speed(); speeds
// below 0 are refused (0). At the end of the timeline the wrap mode
// decides: NONE stops (time 0, stopped raised), HOLD stays at the end
// (still playing), LOOP carries the rest of the frame into the next pass.
//
// Markers fire once per pass: a move from a to b fires every marker with
// a < t ≤ b, in time order (track order among equal times); the first move
// after Play from a stop, after SetTime and at the start of every loop
// pass includes a itself, so a marker at the time playback starts from
// fires. A frame that jumps over several markers, or over whole loops,
// fires each of them once per pass crossed (at most MAX_LOOPS_PER_ADVANCE
// passes in one frame). SetTime moves without firing anything.
//
// Clips and activation are states, not moments: after every move (and at
// Play and SetTime) each animation track plays the state of the clip under
// the playhead when that clip is not the one it played last (a clip
// entered part-way plays from that point), and each activation track sets
// its object active exactly when the playhead is inside one of its clips
// (a clip covers [start, end), and one that ends with the timeline also
// its end, where a held timeline rests).
// Leaving an animation clip plays nothing; the Animator carries on.
//
// Binding. Targets are looked up once, at the first frame or the first
// Play (whichever comes first) and whenever the timeline is replaced: a
// path that names no object, an animation track without an Animator (or
// whose Animator has no controller), a clip state or a marker parameter
// the controller does not know are content errors, logged with the
// timeline's file, the player's object and the field
// ("tracks[0].clips[1].state"); such a track is left out, the others play.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

class Animator;

enum class TimelineState { STOPPED = 0, PLAYING = 1, PAUSED = 2 };

class TimelinePlayer : public Component {
public:
    static constexpr int MAX_LOOPS_PER_ADVANCE = 1024;

    void SetTimeline(std::shared_ptr<const TimelineAsset> timeline);
    const TimelineAsset* Timeline() const { return m_timeline.get(); }

    void Play();
    void Pause();
    void Stop();
    TimelineState State() const { return m_state; }
    bool IsPlaying() const { return m_state == TimelineState::PLAYING; }

    double Time() const { return m_time; }
    // Clamped into [0, Duration()].
    void SetTime(double seconds);
    double Duration() const { return m_timeline ? m_timeline->duration : 0.0; }
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed > 0 ? speed : 0; }
    TimelineWrapMode WrapMode() const { return m_wrapMode; }
    void SetWrapMode(TimelineWrapMode mode) { m_wrapMode = mode; }
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    // Moves the time on by `seconds` of timeline time (already scaled),
    // as the update does; for tools and tests.
    void Advance(double seconds);

    // The content errors of the last binding (each also logged once).
    const std::vector<std::string>& BindingErrors() const { return m_bindingErrors; }

    Event<TimelinePlayer&> played;
    // Raised by Stop and by reaching the end with wrap mode NONE.
    Event<TimelinePlayer&> stopped;

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    struct BoundTrack {
        const TimelineTrack* track = nullptr;
        Ref<SceneObject> target;
        Ref<Animator> animator;
        int lastClip = -1;     // the clip whose state was played last; -1 none
        int activeState = -1;  // activation: -1 not yet set, else 0/1
    };
    struct Firing {
        float time;
        size_t track;
        const TimelineMarker* marker;
    };

    void BindIfNeeded();
    void Bind();
    void ApplyStates();
    void CollectMarkers(double from, double to, bool inclusive);
    void FireCollected();
    void RestartPass();

    ResourceRef<TimelineAsset> m_timelineAsset;
    std::shared_ptr<const TimelineAsset> m_timeline;
    bool m_playOnAwake = true;
    float m_speed = 1;
    TimelineWrapMode m_wrapMode = TimelineWrapMode::HOLD;

    TimelineState m_state = TimelineState::STOPPED;
    double m_time = 0;
    bool m_inclusive = true;  // the next move fires markers at its start time too
    bool m_bound = false;
    std::vector<BoundTrack> m_tracks;
    std::vector<std::string> m_bindingErrors;
    std::vector<Firing> m_firing;  // scratch of one move
};

}  // namespace engine
