#pragma once
// TimelineAsset: a scripted sequence over time, played by a TimelinePlayer.
// It is a list of tracks, each aimed at one object below the player's
// object (a path of names, "" for the player's own object):
//
//   ANIMATION   clips play a state of the target's Animator while the
//               playhead is inside them; markers set the Animator's
//               parameters ("value": a number; bools read > 0.5 as true,
//               triggers ignore it)
//   ACTIVATION  the target object is active while the playhead is inside
//               one of the clips, inactive outside them
//   EVENT       markers send a named event (function + argument) to every
//               component of the target, the same way an Animator's clip
//               events are sent (Component::OnAnimationEvent)
//
// Content form, the asset file's "fields":
//   {"type": "TimelineAsset", "fields": {
//     "duration": 8,                 // seconds; 0 or absent: the last clip end or marker
//     "wrapMode": "HOLD",            // "NONE" (stop at the end), "HOLD" (stay at the end), "LOOP"
//     "tracks": [
//       {"name": "Truck", "kind": "ANIMATION", "target": "Truck",
//        "clips": [{"start": 0, "end": 3, "state": "Drive", "layer": -1}],
//        "markers": [{"time": 3, "parameter": "Parked", "value": 1}]},
//       {"name": "Barrels", "kind": "ACTIVATION", "target": "Yard/Barrels",
//        "clips": [{"start": 3, "end": 8}]},
//       {"name": "End", "kind": "EVENT", "target": "",
//        "markers": [{"time": 7.5, "function": "TriggerCompleteEvent", "argument": ""}]}]}}
//
// Reading checks what the asset alone can tell: times finite and not
// negative, clips with end after start, animation clips with a state,
// markers with a parameter (animation) or a function (event), nothing past
// the duration. Whether targets, states and parameters exist is checked by
// the player against its scene (see TimelinePlayer).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace engine {

enum class TimelineTrackKind { ANIMATION = 0, ACTIVATION = 1, EVENT = 2 };
enum class TimelineWrapMode { NONE = 0, HOLD = 1, LOOP = 2 };

template <>
struct EnumNames<TimelineTrackKind> {
    static constexpr std::pair<TimelineTrackKind, std::string_view> VALUES[] = {
        {TimelineTrackKind::ANIMATION, "ANIMATION"},
        {TimelineTrackKind::ACTIVATION, "ACTIVATION"},
        {TimelineTrackKind::EVENT, "EVENT"}};
};
template <>
struct EnumNames<TimelineWrapMode> {
    static constexpr std::pair<TimelineWrapMode, std::string_view> VALUES[] = {
        {TimelineWrapMode::NONE, "NONE"}, {TimelineWrapMode::HOLD, "HOLD"}, {TimelineWrapMode::LOOP, "LOOP"}};
};

struct TimelineClip {
    float start = 0;
    float end = 0;
    std::string state;  // animation tracks: the Animator state played
    int layer = -1;     // -1: the first layer that has the state

    bool Contains(double time) const { return start <= time && time < end; }
    void Reflect(Fields& fields);
};

struct TimelineMarker {
    float time = 0;
    std::string function;   // event tracks
    std::string argument;   // event tracks
    std::string parameter;  // animation tracks
    float value = 0;        // animation tracks

    void Reflect(Fields& fields);
};

struct TimelineTrack {
    std::string name;
    TimelineTrackKind kind = TimelineTrackKind::ANIMATION;
    std::string target;
    std::vector<TimelineClip> clips;      // sorted by start once read
    std::vector<TimelineMarker> markers;  // sorted by time once read

    void Reflect(Fields& fields);
};

class TimelineAsset : public Asset {
public:
    float duration = 0;
    TimelineWrapMode wrapMode = TimelineWrapMode::HOLD;
    std::vector<TimelineTrack> tracks;

    // Sorts clips and markers, fills a missing duration and checks the
    // times against it; false with the reason for a timeline that cannot
    // be played (for timelines made in code; reading does it by itself).
    bool Finalise(std::string* error = nullptr);

    void Reflect(Fields& fields) override;
};

}  // namespace engine
