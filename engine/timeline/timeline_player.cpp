/*
 * Moves a playhead through a timeline, sends the markers it passes and keeps the targets in line
 * with the clips under it. Bind first resolves the tracks to scene objects; OnUpdate then drives
 * Advance, which collects markers, moves the time, fires them and calls ApplyStates. The time is
 * stored before markers fire, so handlers see the new position. Two pieces of state carry over
 * between steps: m_inclusive, which says whether a marker exactly at the playhead is still due,
 * and each track's lastClip, which keeps a running clip from being started again.
 */
#include "engine/timeline/timeline_player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

std::string ObjectPath(const SceneObject& object) {
    std::string path = object.Name();
    for (Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->GetObject().Name() + "/" + path;
    return path;
}

// The state `hash` names in `layer` (in any layer when negative), or null.
const AnimatorState* FindStateIn(const AnimatorController& controller, int layer, int hash) {
    for (int li = 0; li < static_cast<int>(controller.layers.size()); ++li) {
        // A layer of 0 or more restricts the search to that one; a negative layer takes the first
        // layer with the state. A layer index past the end finds nothing.
        if (layer >= 0 && li != layer) continue;
        const AnimatorLayer& l = controller.layers[li];
        if (const int s = l.FindState(hash); s >= 0) return &l.states[s];
    }
    return nullptr;
}

// Seconds of one normalised unit of the state, for a clip entered part-way.
float CycleOf(const AnimatorController* controller, int layer, int hash) {
    const AnimatorState* state = controller ? FindStateIn(*controller, layer, hash) : nullptr;
    // Without a controller or state the length falls back to 1, so seconds then count directly as
    // normalised time.
    return state ? state->CycleLength() : 1;
}

// A clip covers [start, end); a clip that ends with the timeline also
// covers its last moment, where a held timeline rests.
bool Covers(const TimelineClip& clip, double time, double duration) {
    // In a timeline of 8 s, a clip from 3 to 8 still counts at time 8, although Contains excludes
    // its end. A clip from 0 to 3 does not.
    return clip.Contains(time) || (time >= duration && clip.end >= duration && clip.start <= time);
}

}  // namespace

void TimelinePlayer::Reflect(Fields& f) {
    f("m_timeline", m_timelineAsset);
    f("m_playOnAwake", m_playOnAwake);
    f("m_speed", m_speed);
    // Playback only runs forwards: Advance ignores steps that are not above 0, so a negative speed
    // read from content becomes a standstill.
    if (f.IsReading() && m_speed < 0) m_speed = 0;
}

// Swaps the timeline without changing the play state. Clearing m_bound makes the next BindIfNeeded
// rebuild the tracks, which point into the asset; the playhead is pulled back if the new timeline
// is shorter.
void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> timeline) {
    m_timeline = std::move(timeline);
    if (m_timeline) m_wrapMode = m_timeline->wrapMode;
    m_bound = false;
    m_time = std::min(m_time, Duration());
    m_inclusive = true;
}

void TimelinePlayer::OnCreated() {
    // A timeline already set from code takes precedence over the asset field.
    if (!m_timeline && m_timelineAsset) SetTimeline(m_timelineAsset.Get());
}

void TimelinePlayer::OnFirstFrame() {
    // Binding here even when nothing is to play reports wrong targets, states and parameters on
    // the first frame. The STOPPED test below keeps a player that was paused earlier from being
    // resumed.
    BindIfNeeded();
    if (m_playOnAwake && m_state == TimelineState::STOPPED) Play();
}

void TimelinePlayer::OnUpdate() {
    if (m_state != TimelineState::PLAYING) return;
    Advance(static_cast<double>(GetEngine().GetTime().Delta()) * m_speed);
}

void TimelinePlayer::Play() {
    if (m_state == TimelineState::PLAYING) return;
    BindIfNeeded();
    const bool fromStop = m_state == TimelineState::STOPPED;
    m_state = TimelineState::PLAYING;
    // A start from stop lets a marker exactly at the playhead fire, such as one at time 0. A
    // resume keeps the flag as it was, so a marker sent just before the pause is not sent twice.
    if (fromStop) m_inclusive = true;
    // Applied at once, so the first clips show without waiting for the next update.
    ApplyStates();
    played.Send(*this);
}

void TimelinePlayer::Pause() {
    if (m_state == TimelineState::PLAYING) m_state = TimelineState::PAUSED;
}

// Rewinds to 0 but does not restore the targets: objects stay active or inactive as last set. The
// state changes before the event goes out, so a handler calling Stop again returns at the first
// line.
void TimelinePlayer::Stop() {
    if (m_state == TimelineState::STOPPED) return;
    m_state = TimelineState::STOPPED;
    RestartPass();
    stopped.Send(*this);
}

// Jumps without sending the markers in between; one exactly at the new time fires on the next
// Advance. Forgetting lastClip makes the clip there play again from the matching offset. While
// stopped only the position is stored, and Play then starts from it.
void TimelinePlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    m_time = std::clamp(seconds, 0.0, Duration());
    m_inclusive = true;
    for (BoundTrack& b : m_tracks) b.lastClip = -1;
    if (m_state != TimelineState::STOPPED) ApplyStates();
}

void TimelinePlayer::Advance(double seconds) {
    // The negated comparison also turns away NaN.
    if (m_state != TimelineState::PLAYING || !m_timeline || !(seconds > 0) || !std::isfinite(seconds)) return;
    BindIfNeeded();
    const double duration = Duration();
    double remaining = seconds;
    // Each pass covers one stretch up to the end of the timeline. With a looping timeline of 8 s
    // at 7.5, a step of 1 first covers 7.5 to 8, then restarts and covers 0 to 0.5. The limit
    // bounds the work when a long step meets a very short loop; time left over after it is
    // dropped.
    for (int pass = 0; pass <= MAX_LOOPS_PER_ADVANCE; ++pass) {
        const double from = m_time;
        const double to = from + remaining;
        if (to < duration) {
            CollectMarkers(from, to, m_inclusive);
            // Cleared before the handlers run, so a SetTime from a handler can set it again and
            // its new position is not overwritten.
            m_inclusive = false;
            m_time = to;
            FireCollected();
            if (m_state != TimelineState::STOPPED) ApplyStates();  // a handler may have stopped it
            return;
        }
        // This move reaches the end of the timeline.
        CollectMarkers(from, duration, m_inclusive);
        m_inclusive = false;
        m_time = duration;
        FireCollected();
        if (m_state != TimelineState::PLAYING) return;  // a handler paused or stopped it
        // The last moment is applied before wrapping, so clips that end with the timeline take
        // effect even when Stop rewinds right after.
        ApplyStates();
        if (m_wrapMode == TimelineWrapMode::NONE) {
            Stop();
            return;
        }
        // A held timeline stays PLAYING at its end; later steps collect nothing there because the
        // start of the range is excluded. The duration test keeps a looping timeline of zero
        // length from spinning.
        if (m_wrapMode == TimelineWrapMode::HOLD || duration <= 0) return;
        remaining = to - duration;
        RestartPass();
        // The step ended exactly on the end, so the start of the loop is shown now; markers at 0
        // follow with the next step.
        if (remaining <= 0) {
            ApplyStates();
            return;
        }
    }
}

void TimelinePlayer::RestartPass() {
    m_time = 0;
    m_inclusive = true;
    // Without this, a clip that covers both the end and the start of a loop would not be played
    // again.
    for (BoundTrack& b : m_tracks) b.lastClip = -1;
}

// Takes markers after `from` up to and including `to`, so neighbouring steps share no marker: one
// at 2 fires in the step from 1 to 2 and not in the step from 2 to 3. With inclusive set, one
// exactly at `from` counts as well.
void TimelinePlayer::CollectMarkers(double from, double to, bool inclusive) {
    m_firing.clear();
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const TimelineTrack& track = *m_tracks[i].track;
        if (track.kind == TimelineTrackKind::ACTIVATION) continue;
        for (const TimelineMarker& m : track.markers) {
            const double t = m.time;
            if ((inclusive ? t >= from : t > from) && t <= to) m_firing.push_back({m.time, i, &m});
        }
    }
    // Merges the tracks into one time order; markers at the same time fire in track order.
    std::stable_sort(m_firing.begin(), m_firing.end(), [](const Firing& a, const Firing& b) { return a.time < b.time; });
}

void TimelinePlayer::FireCollected() {
    if (m_firing.empty()) return;
    // A handler may stop, pause or replace the timeline: what was collected
    // still names the markers of the asset kept alive here.
    const std::shared_ptr<const TimelineAsset> keep = m_timeline;
    // Copies, because a handler can call back into this player and refill or clear both vectors
    // during the loop. All collected markers are still sent, even if the first handler stops the
    // player.
    const std::vector<Firing> firing = m_firing;
    const std::vector<BoundTrack> tracks = m_tracks;
    for (const Firing& fire : firing) {
        const BoundTrack& b = tracks[fire.track];
        const TimelineMarker& m = *fire.marker;
        if (b.track->kind == TimelineTrackKind::ANIMATION) {
            Animator* animator = b.animator.Get();
            if (!animator || !animator->Controller()) continue;
            // Looked up again rather than kept from Bind, since the Animator may have another
            // controller by now; an unknown parameter is skipped.
            const int index = animator->Controller()->FindParameter(Animator::StringToHash(m.parameter));
            if (index < 0) continue;
            switch (animator->Controller()->parameters[index].type) {
                case AnimatorParameterType::Trigger: animator->SetTrigger(m.parameter); break;
                case AnimatorParameterType::Bool: animator->SetBool(m.parameter, m.value > 0.5f); break;
                // Rounds to the nearest whole number, halves away from zero: 1.5 becomes 2.
                case AnimatorParameterType::Int: animator->SetInt(m.parameter, static_cast<int>(std::lround(m.value))); break;
                case AnimatorParameterType::Float: animator->SetFloat(m.parameter, m.value); break;
            }
        } else if (SceneObject* target = b.target.Get()) {
            // The list is taken beforehand because a handler may add or remove components; a
            // receiver whose reference has become null by its turn is passed over.
            std::vector<Ref<Component>> receivers;
            for (const auto& c : target->Components()) receivers.emplace_back(c.get());
            for (Ref<Component>& r : receivers)
                if (Component* c = r.Get()) c->OnAnimationEvent(m.function, m.argument);
        }
    }
}

void TimelinePlayer::ApplyStates() {
    for (BoundTrack& b : m_tracks) {
        const TimelineTrack& track = *b.track;
        if (track.kind == TimelineTrackKind::ACTIVATION) {
            const bool inside = std::any_of(track.clips.begin(), track.clips.end(),
                                            [&](const TimelineClip& c) { return Covers(c, m_time, Duration()); });
            SceneObject* target = b.target.Get();
            // Comparing with ActiveSelf as well means that a change made by other code is
            // overridden the next time states are applied.
            if (target && (b.activeState < 0 || (b.activeState == 1) != inside || target->ActiveSelf() != inside)) {
                target->SetActive(inside);
                b.activeState = inside ? 1 : 0;
            }
        } else if (track.kind == TimelineTrackKind::ANIMATION) {
            // With clips from 0 to 3 and from 2 to 5, time 2.5 picks the second.
            int under = -1;
            for (int i = 0; i < static_cast<int>(track.clips.size()); ++i)
                if (Covers(track.clips[i], m_time, Duration())) under = i;
            // In a gap or inside the same clip the Animator is left to run by itself; calling Play
            // each frame would keep resetting its state.
            if (under < 0 || under == b.lastClip) continue;
            b.lastClip = under;
            Animator* animator = b.animator.Get();
            if (!animator) continue;
            const TimelineClip& clip = track.clips[under];
            const int hash = Animator::StringToHash(clip.state);
            const float cycle = CycleOf(animator->Controller(), clip.layer, hash);
            // Starts the state where it would be had it begun with the clip: entered at 4 s, a
            // clip starting at 3 s with a cycle of 2 s begins at 0.5.
            animator->Play(hash, clip.layer, static_cast<float>((m_time - clip.start) / cycle));
        }
    }
}

void TimelinePlayer::BindIfNeeded() {
    if (!m_bound) Bind();
}

void TimelinePlayer::Bind() {
    // Set before the checks, so a timeline with errors is logged once and not again on each
    // update.
    m_bound = true;
    m_tracks.clear();
    m_bindingErrors.clear();
    if (!m_timeline) return;
    std::string file = m_timeline->ResourcePath().empty() ? "timeline made in code" : m_timeline->ResourcePath();
    if (!m_timeline->ResourcePath().empty())
        if (auto path = Resources::FileFor(m_timeline->ResourcePath(), ".json")) file = Resources::DisplayName(*path);
    const std::string location = file + ": object \"" + ObjectPath(GetObject()) + "\", component \"TimelinePlayer\"";
    auto fail = [&](const std::string& field, const std::string& what) {
        m_bindingErrors.push_back(location + ", field \"" + field + "\": " + what);
        Log::Error(m_bindingErrors.back());
    };
    for (size_t t = 0; t < m_timeline->tracks.size(); ++t) {
        const TimelineTrack& track = m_timeline->tracks[t];
        const std::string at = "tracks[" + std::to_string(t) + "]";
        BoundTrack bound;
        // Points into the asset's own track list, so the binding is only good for the timeline it
        // was made from.
        bound.track = &track;
        Transform* target = track.target.empty() ? &GetTransform() : GetTransform().Find(track.target);
        if (!target) {
            fail(at + ".target", "no object \"" + track.target + "\" below \"" + GetObject().Name() + "\"");
            continue;
        }
        bound.target = Ref<SceneObject>(&target->GetObject());
        // A wrong clip or marker does not end the checks, so one bind reports them all. The track
        // is then left out whole while the others still play.
        bool ok = true;
        if (track.kind == TimelineTrackKind::ANIMATION) {
            Animator* animator = target->GetObject().GetComponent<Animator>();
            if (!animator) {
                fail(at + ".target", "\"" + target->GetObject().Name() + "\" has no Animator");
                continue;
            }
            // The controller it plays, or its asset when the Animator has
            // not been created yet (it loads the asset then).
            const AnimatorController* controller = animator->Controller();
            // Holds the loaded asset while the checks below use the plain pointer.
            std::shared_ptr<AnimatorController> loaded;
            if (!controller && (loaded = animator->ControllerAsset().Get())) controller = loaded.get();
            if (!controller) {
                fail(at + ".target", "the Animator of \"" + target->GetObject().Name() + "\" has no controller");
                continue;
            }
            for (size_t c = 0; c < track.clips.size(); ++c) {
                const TimelineClip& clip = track.clips[c];
                if (!FindStateIn(*controller, clip.layer, Animator::StringToHash(clip.state))) {
                    fail(at + ".clips[" + std::to_string(c) + "].state",
                         "the Animator of \"" + target->GetObject().Name() + "\" has no state \"" + clip.state + "\"" +
                             (clip.layer >= 0 ? " on layer " + std::to_string(clip.layer) : ""));
                    ok = false;
                }
            }
            for (size_t m = 0; m < track.markers.size(); ++m) {
                const TimelineMarker& marker = track.markers[m];
                if (controller->FindParameter(Animator::StringToHash(marker.parameter)) < 0) {
                    fail(at + ".markers[" + std::to_string(m) + "].parameter",
                         "the Animator of \"" + target->GetObject().Name() + "\" has no parameter \"" +
                             marker.parameter + "\"");
                    ok = false;
                }
            }
            bound.animator = Ref<Animator>(animator);
        }
        if (ok) m_tracks.push_back(std::move(bound));
    }
}

}  // namespace engine
