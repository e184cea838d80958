#pragma once
// AudioChannel: one mixer group's player. It owns the engine source routed
// to the group and plays, pauses, fades and stops the channel's sound.
//
//   Play        nothing for an empty clip, or while the channel plays and
//               `force` is false; else sets clip, pitch, volume (reference
//               volume × base volume) and loop, starts the source after
//               `delay` seconds, and calls `callback` once the clip's length
//               in scaled time has passed. A forced re-Play cancels the
//               earlier clip's wait, so only the newest callback runs, once.
//   PlayOneShot plays the clip once over the channel at reference volume ×
//               `volume`, then sets the source's pitch.
//   Pause(t)    marks the channel paused; t ≈ 0 pauses the source at once,
//               else fades it to 0 over t seconds and pauses it there.
//   Unpause(t)  clears the mark; t ≈ 0 resumes at the base volume at once,
//               else resumes and fades back to the base volume over t.
//               Either stops a fade that is still running first, so any
//               pause/unpause pair leaves the channel audible after unpause.
// Fades run on scaled frame time on this component.

#include <memory>

#include "core_framework/facades/service_modules.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/routines/routine.h"
#include "player_services/audio/audio_clip_reference.h"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace BRAudio {

class AudioChannel : public BRCore::BaseBehaviour {
public:
    // Keeps the group and adds the source routed to it.
    void Init(std::shared_ptr<engine::AudioMixer> mixer, int group);

    void Play(const AudioClipReference& clip, float delay, bool force, bool looping, BRCore::Callback callback,
              float pitch);
    void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
    void Stop();
    void SetVolume(float volume) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    void SetLooping(bool looping);
    void Pause(float time);
    void Unpause(float time);

    bool GetChannelPaused() const { return m_channelPaused; }
    engine::AudioSource* GetAudioSource() const;
    int GetAudioMixerGroup() const { return m_audioMixerGroup; }
    // True while a pause or unpause fade runs.
    bool IsFading() const { return m_pauseFn.IsRunning(); }

private:
    float m_baseVolume = 1;
    engine::AudioSource* m_audioSource = nullptr;  // on this object: lives as long as the channel
    BRCore::Callback m_callback;
    std::shared_ptr<engine::AudioMixer> m_mixer;
    int m_audioMixerGroup = -1;
    bool m_channelPaused = false;
    engine::RoutineHandle m_pauseFn;
    engine::RoutineHandle m_clipEndWait;

    void StartFade(float target, float time);
    static engine::Routine ClipEnd(AudioChannel* self, float seconds);
    static engine::Routine Fade(AudioChannel* self, float target, float time);
};

}  // namespace BRAudio
