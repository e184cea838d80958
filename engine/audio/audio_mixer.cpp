/*
 * Keeps each group's volume and moves the volumes together when a snapshot is applied. Groups name
 * their parents; ResolveParents turns the names into m_parents, which runs parallel to m_groups
 * and is what EffectiveVolume follows, so it must be rebuilt whenever groups are added or read.
 * TransitionToSnapshot records start and end volumes, and later calls to Advance carry them out,
 * writing the same m_volume that SetGroupVolume sets.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include "engine/content/fields.h"

namespace engine {

void AudioMixerGroupData::Reflect(Fields& f) {
    f("m_name", m_name);
    f("m_parent", m_parent);
    f("m_volume", m_volume);
}

void AudioMixerSnapshotData::Reflect(Fields& f) {
    f("m_name", m_name);
    f("m_volumes", m_volumes);
}

void AudioMixer::AddGroup(std::string name, std::string parent) {
    AudioMixerGroupData g;
    g.m_name = std::move(name);
    g.m_parent = std::move(parent);
    m_groups.push_back(std::move(g));
    // Every link is resolved again, so a group may name a parent that is added after it; until
    // then it counts as having none.
    ResolveParents();
}

void AudioMixer::AddSnapshot(std::string name, std::map<std::string, float> volumes) {
    AudioMixerSnapshotData s;
    s.m_name = std::move(name);
    s.m_volumes = std::move(volumes);
    m_snapshots.push_back(std::move(s));
}

std::vector<int> AudioMixer::FindMatchingGroups(std::string_view filter) const {
    std::vector<int> out;
    for (int i = 0; i < GroupCount(); ++i)
        if (m_groups[static_cast<size_t>(i)].m_name.find(filter) != std::string::npos) out.push_back(i);
    return out;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (int i = 0; i < GroupCount(); ++i)
        if (m_groups[static_cast<size_t>(i)].m_name == name) return i;
    return -1;
}

bool AudioMixer::HasSnapshot(std::string_view name) const {
    return std::any_of(m_snapshots.begin(), m_snapshots.end(), [&](const auto& s) { return s.m_name == name; });
}

float AudioMixer::GroupVolume(int group) const {
    if (group < 0 || group >= GroupCount()) return 1;
    return m_groups[static_cast<size_t>(group)].m_volume;
}

float AudioMixer::EffectiveVolume(int group) const {
    float v = 1;
    // Bounded: a parent loop made in code must not hang the mixer.
    int steps = 0;
    // With Music at 0.5 under Master at 0.8 the result is 0.4. An index out of range leaves it at
    // 1.
    for (int g = group; g >= 0 && g < GroupCount() && steps <= GroupCount(); g = m_parents[static_cast<size_t>(g)], ++steps)
        v *= m_groups[static_cast<size_t>(g)].m_volume;
    return v;
}

// While a transition runs, the next Advance overwrites a volume set here for a group it covers.
void AudioMixer::SetGroupVolume(int group, float volume) {
    if (group < 0 || group >= GroupCount()) return;
    m_groups[static_cast<size_t>(group)].m_volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioMixer::TransitionToSnapshot(std::string_view snapshot, float seconds) {
    auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(), [&](const auto& s) { return s.m_name == snapshot; });
    if (it == m_snapshots.end()) return false;
    m_currentSnapshot = it->m_name;
    m_transition = {};
    for (const auto& g : m_groups) {
        auto v = it->m_volumes.find(g.m_name);
        // Starting from the present volume lets a transition begun during another carry on without
        // a jump.
        m_transition.from.push_back(g.m_volume);
        m_transition.to.push_back(std::clamp(v == it->m_volumes.end() ? 1.0f : v->second, 0.0f, 1.0f));
    }
    m_transition.duration = seconds;
    m_transition.running = true;
    // With a duration of 0 or less this applies the end volumes now; otherwise the volumes stay
    // where they are.
    Advance(0);
    return true;
}

void AudioMixer::Advance(float seconds) {
    if (!m_transition.running) return;
    m_transition.elapsed += std::max(0.0f, seconds);
    // Going from 0.2 to 1 over 2 seconds, 0.5 seconds in, t is 0.25 and the volume 0.4. A duration
    // of 0 is caught before the division.
    const float t = m_transition.duration <= 0 ? 1.0f : std::min(1.0f, m_transition.elapsed / m_transition.duration);
    for (size_t i = 0; i < m_groups.size() && i < m_transition.to.size(); ++i)
        m_groups[i].m_volume = m_transition.from[i] + (m_transition.to[i] - m_transition.from[i]) * t;
    if (t >= 1) m_transition.running = false;
}

void AudioMixer::ResolveParents() {
    m_parents.assign(m_groups.size(), -1);
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (!m_groups[i].m_parent.empty()) m_parents[i] = FindGroup(m_groups[i].m_parent);
}

void AudioMixer::Reflect(Fields& f) {
    f("m_groups", m_groups);
    f("m_snapshots", m_snapshots);
    if (!f.IsReading()) return;
    std::vector<std::string> seen;
    for (const auto& g : m_groups) {
        if (g.m_name.empty()) f.Fail("every group needs a name");
        else if (std::find(seen.begin(), seen.end(), g.m_name) != seen.end()) f.Fail("group \"" + g.m_name + "\" is named twice");
        seen.push_back(g.m_name);
    }
    ResolveParents();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        // An unknown parent resolves to -1 just as an empty one does, so the name has to be tested
        // as well.
        if (!m_groups[i].m_parent.empty() && m_parents[i] < 0)
            f.Fail("group \"" + m_groups[i].m_name + "\" names an unknown parent \"" + m_groups[i].m_parent + "\"");
        // A chain longer than the group count loops.
        int g = static_cast<int>(i);
        for (size_t steps = 0; g >= 0; ++steps, g = m_parents[static_cast<size_t>(g)]) {
            if (steps > m_groups.size()) {
                f.Fail("group \"" + m_groups[i].m_name + "\" is its own parent");
                // Cutting the link gets the loop reported once: with A under B and B under A, A
                // fails when steps reaches 3, and B's walk then ends at A.
                m_parents[i] = -1;
                break;
            }
        }
    }
    for (const auto& s : m_snapshots)
        for (const auto& [name, volume] : s.m_volumes)
            if (FindGroup(name) < 0) f.Fail("snapshot \"" + s.m_name + "\" names an unknown group \"" + name + "\"");
}

}  // namespace engine
