#pragma once
// PlayOneShotAudio: plays a configured sound once on the sound-effect
// channel when a control or an animation event triggers it. PlayRandom
// picks one of m_audioArray uniformly.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "player_services/audio/audio_clip_reference.h"

namespace BRAudio {

class PlayOneShotAudio : public engine::Component {
public:
    void Play();
    void PlayRandom();
    // The animation events "Play" and "PlayRandom" trigger the same.
    void OnAnimationEvent(std::string_view name, std::string_view argument) override;
    void Reflect(engine::Fields& f) override;

    AudioClipReference m_audio;
    std::vector<AudioClipReference> m_audioArray;
};

// AudioAutoButton: a click sound for every tapped control. After every
// frame, while sound effects are on and the sound list has AutoButton: when
// the pointer went down this frame and the event system's selected control
// is a selectable one not tagged "DontTriggerAutoButtonSound", AutoButton
// plays once on the sound-effect channel.
class AudioAutoButton : public engine::Component {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";
    void OnLateUpdate() override;
};

}  // namespace BRAudio

namespace BRAudio {

// PlayMusicOnStart: starts a sound of the sound list (MusicMain unless set)
// on the music channel when its scene starts, looping. A tune that is
// already playing goes on (not forced), so scenes that all carry one do not
// restart it.
class PlayMusicOnStart : public engine::Component {
public:
    void OnFirstFrame() override;
    void Reflect(engine::Fields& f) override;

    std::string m_sound = "MusicMain";
    bool m_looping = true;
};

}  // namespace BRAudio
