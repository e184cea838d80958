#pragma once
// AudioMixer: the groups sounds are played through and the snapshots that
// set their volumes. A content file reads
//     {"type": "AudioMixer", "fields": {
//        "m_groups": [{"m_name": "Master"}, {"m_name": "Music", "m_parent": "Master"}, ...],
//        "m_snapshots": [{"m_name": "All", "m_volumes": {"Music": 1, "SFX": 1}}, ...]}}
// Groups keep the order of the file (callers index them by it); a group
// without a parent outputs to the device. A group's effective volume is its
// own times its parents'. A snapshot names the volume of each group it
// touches; groups it does not name go to 1. The mixer is loaded once per
// engine, so its volumes are that run's state.
//
// Transitions move every group linearly from where it is to the snapshot's
// volume over the given seconds of audio time (AudioSystem advances them);
// 0 seconds applies the snapshot at once.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"

namespace engine {

class Fields;

struct AudioMixerGroupData {
    std::string m_name;
    std::string m_parent;
    float m_volume = 1;
    void Reflect(Fields& f);
};

struct AudioMixerSnapshotData {
    std::string m_name;
    std::map<std::string, float> m_volumes;
    void Reflect(Fields& f);
};

class AudioMixer : public Asset {
public:
    // A mixer made in code: groups in order (each {name, parent}), no snapshots.
    void AddGroup(std::string name, std::string parent = {});
    void AddSnapshot(std::string name, std::map<std::string, float> volumes);

    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    const std::string& GroupName(int group) const { return m_groups[static_cast<size_t>(group)].m_name; }
    // Indices of the groups whose names contain `filter` (all for ""), in order.
    std::vector<int> FindMatchingGroups(std::string_view filter) const;
    int FindGroup(std::string_view name) const;
    bool HasSnapshot(std::string_view name) const;

    // Its own volume, and the product along its parents.
    float GroupVolume(int group) const;
    float EffectiveVolume(int group) const;
    void SetGroupVolume(int group, float volume);

    // False (nothing changes) for an unknown snapshot.
    bool TransitionToSnapshot(std::string_view snapshot, float seconds);
    // The last snapshot transitioned to ("" before any).
    const std::string& CurrentSnapshot() const { return m_currentSnapshot; }
    // Moves a running transition on.
    void Advance(float seconds);

    void Reflect(Fields& fields) override;

private:
    struct Transition {
        std::vector<float> from;
        std::vector<float> to;
        float elapsed = 0;
        float duration = 0;
        bool running = false;
    };
    std::vector<AudioMixerGroupData> m_groups;
    std::vector<AudioMixerSnapshotData> m_snapshots;
    std::vector<int> m_parents;  // index of each group's parent, -1 for none
    std::string m_currentSnapshot;
    Transition m_transition;

    void ResolveParents();
};

}  // namespace engine
