/*
 * Binds timeline data to named fields and brings the tracks into the form the player relies on.
 * The clip, marker and track Reflect methods only name their fields; the asset's own Reflect runs
 * Finalise once the tracks have been read. Finalise works in a fixed order: check the tracks,
 * settle the duration, then sort. A refused timeline is therefore left unchanged, and the indexes
 * in its error match the order in which the entries were given.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TimelineClip::Reflect(Fields& f) {
    f("start", start);
    f("end", end);
    f("state", state);
    f("layer", layer);
}

void TimelineMarker::Reflect(Fields& f) {
    f("time", time);
    f("function", function);
    f("argument", argument);
    f("parameter", parameter);
    f("value", value);
}

void TimelineTrack::Reflect(Fields& f) {
    f("name", name);
    f("kind", kind);
    f("target", target);
    f("clips", clips);
    f("markers", markers);
}

namespace {

// The answer is always false, so a check can report and leave in one statement. With a null error
// the reason is dropped.
bool Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool TimelineAsset::Finalise(std::string* error) {
    if (!std::isfinite(duration) || duration < 0) return Refuse(error, "duration: expected a length of 0 or more");
    float last = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        TimelineTrack& track = tracks[t];
        const std::string where = "tracks[" + std::to_string(t) + "]" + (track.name.empty() ? "" : " \"" + track.name + "\"");
        if (track.kind != TimelineTrackKind::ANIMATION && track.kind != TimelineTrackKind::ACTIVATION &&
            track.kind != TimelineTrackKind::EVENT)
            return Refuse(error, where + ", kind: expected ANIMATION, ACTIVATION or EVENT");
        // The player reads no clips on event tracks and no markers on activation tracks, so such
        // entries would do nothing. Animation tracks may hold both.
        if (track.kind == TimelineTrackKind::EVENT && !track.clips.empty())
            return Refuse(error, where + ", clips: an event track has markers only");
        if (track.kind == TimelineTrackKind::ACTIVATION && !track.markers.empty())
            return Refuse(error, where + ", markers: an activation track has clips only");
        for (size_t c = 0; c < track.clips.size(); ++c) {
            const TimelineClip& clip = track.clips[c];
            const std::string at = where + ", clips[" + std::to_string(c) + "]";
            if (clip.start < 0) return Refuse(error, at + ".start: expected a time of 0 or more");
            // Written as a negation so that NaN in either time is refused too; a NaN start passes
            // the test above.
            if (!(clip.end > clip.start)) return Refuse(error, at + ".end: expected a time after the start");
            if (track.kind == TimelineTrackKind::ANIMATION && clip.state.empty())
                return Refuse(error, at + ".state: an animation clip needs the state it plays");
            if (track.kind == TimelineTrackKind::ANIMATION && clip.layer < -1)
                return Refuse(error, at + ".layer: expected -1 (any layer) or a layer index");
            last = std::max(last, clip.end);
        }
        for (size_t m = 0; m < track.markers.size(); ++m) {
            const TimelineMarker& marker = track.markers[m];
            const std::string at = where + ", markers[" + std::to_string(m) + "]";
            if (marker.time < 0) return Refuse(error, at + ".time: expected a time of 0 or more");
            if (track.kind == TimelineTrackKind::ANIMATION && marker.parameter.empty())
                return Refuse(error, at + ".parameter: an animation marker sets a parameter");
            if (track.kind == TimelineTrackKind::EVENT && marker.function.empty())
                return Refuse(error, at + ".function: an event marker needs the event's name");
            last = std::max(last, marker.time);
        }
    }
    // A clip ending at 3 and a marker at 7.5 give a duration of 7.5 when none was set. A set
    // duration of 5 would be refused.
    if (duration == 0) duration = last;
    else if (last > duration)
        return Refuse(error, "duration: " + std::to_string(duration) + " s is shorter than the tracks (" +
                                 std::to_string(last) + " s)");
    for (TimelineTrack& track : tracks) {
        // ApplyStates takes the last clip that covers the playhead, so this order makes the latest
        // start win. Entries with equal times keep their given order.
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        std::stable_sort(track.markers.begin(), track.markers.end(),
                         [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
    }
    return true;
}

void TimelineAsset::Reflect(Fields& f) {
    f("duration", duration);
    f("wrapMode", wrapMode);
    f("tracks", tracks);
    // Writing must not reorder or fill in anything, and after a field error the values may be
    // incomplete, so Finalise is left out in both cases.
    if (!f.IsReading() || f.HadErrors()) return;
    std::string error;
    if (!Finalise(&error)) f.Fail(error);
}

}  // namespace engine
