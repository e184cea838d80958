#pragma once
// AudioSource: a component that plays sounds through one mixer group.
//
//   Play(delaySeconds)   (re)starts the clip from its start after the delay;
//                        the source counts as playing during the delay
//   PlayOneShot(c, v)    plays `c` once at the source's volume × v, over
//                        whatever else it plays; the clip set is untouched
//   Stop                 ends the clip and every one-shot
//   Pause / UnPause      hold and resume everything where it is; a paused
//                        source does not count as playing
//   volume, pitch, loop  read while playing: a change is heard at once; the
//                        pitch scales the playback rate (and so the length)
//
// A clip that is not looping stops by itself at its end. Disabling the
// component stops it. Playback runs on audio time (unscaled: the game's
// time scale does not slow sounds), advanced by the AudioSystem each frame,
// which also records every play (see AudioSystem::Records).

#include <memory>
#include <string>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioSystem;
class Engine;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Clip() const;

    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // The group sounds go through (none: straight to the device).
    void SetOutput(std::shared_ptr<AudioMixer> mixer, int group);
    const std::shared_ptr<AudioMixer>& OutputMixer() const { return m_mixer; }
    int OutputGroup() const { return m_group; }
    // The group's name, or "" without one.
    std::string OutputGroupName() const;

    void Play(float delaySeconds = 0);
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // Seconds into the clip (0 while waiting for a delayed start).
    float Time() const;

    // Plays `clip` once at `position` at `volume` on a temporary object
    // ("One shot audio") that removes itself when the sound has ended.
    static AudioSource* PlayClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> clip, Vector3 position,
                                        float volume = 1);

    void Reflect(Fields& fields) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFirstFrame() override;

    // For the AudioSystem -------------------------------------------------
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;     // in clip frames
        double delay = 0;        // seconds still to wait
        float volumeScale = 1;
        bool loop = false;       // the main voice follows the source's flag
    };
    // Moves every voice on by `seconds` and drops the ended ones; when `out`
    // is given, adds `frames` stereo frames of sound at `rate` into it
    // (seconds = frames / rate then).
    void Advance(double seconds, float* out, int frames, int rate, float gain);

private:
    ResourceRef<AudioClip> m_clipRef;  // content-set clip
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_playOnStart = false;
    bool m_paused = false;
    bool m_mainPlaying = false;
    Voice m_main;
    std::vector<Voice> m_oneShots;
    std::shared_ptr<AudioMixer> m_mixer;
    int m_group = -1;
    bool m_destroyWhenDone = false;

    AudioSystem* System() const;
    void Start(float delaySeconds, const char* action);
    bool AdvanceVoice(Voice& voice, double seconds, float* out, int frames, int rate, float gain, bool loop);
};

}  // namespace engine
