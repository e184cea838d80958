#include "player_services/audio/audio_channel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace BRAudio {

namespace {
bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-5f; }
}  // namespace

void AudioChannel::Init(std::shared_ptr<engine::AudioMixer> mixer, int group) {
    m_mixer = std::move(mixer);
    m_audioMixerGroup = group;
    if (!m_audioSource) m_audioSource = &GetObject().AddComponent<engine::AudioSource>();
    m_audioSource->SetOutput(m_mixer, group);
}

engine::AudioSource* AudioChannel::GetAudioSource() const { return m_audioSource; }

void AudioChannel::Play(const AudioClipReference& clip, float delay, bool force, bool looping,
                        BRCore::Callback callback, float pitch) {
    std::shared_ptr<engine::AudioClip> sound = clip.Clip();
    if (!sound || !m_audioSource) return;
    if (m_audioSource->IsPlaying() && !force) return;
    m_audioSource->SetClip(sound);
    m_audioSource->SetPitch(pitch);
    m_callback = std::move(callback);
    m_audioSource->SetVolume(clip.volume * m_baseVolume);
    m_audioSource->SetLoop(looping);
    // Only the newest clip's end calls back: the earlier wait would call the
    // new callback early, and then the new wait would call it again.
    StopRoutine(m_clipEndWait);
    m_clipEndWait = StartRoutine(ClipEnd(this, sound->Length()));
    m_audioSource->Play(delay);
}

engine::Routine AudioChannel::ClipEnd(AudioChannel* self, float seconds) {
    co_await engine::Seconds{seconds};
    if (self->m_callback) {
        BRCore::Callback callback = self->m_callback;
        callback();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    std::shared_ptr<engine::AudioClip> sound = clip.Clip();
    if (!sound || !m_audioSource) return;
    m_audioSource->PlayOneShot(sound, clip.volume * volume);
    m_audioSource->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (m_audioSource) m_audioSource->Stop();
}

void AudioChannel::SetLooping(bool looping) {
    if (m_audioSource) m_audioSource->SetLoop(looping);
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    StopRoutine(m_pauseFn);
    if (!m_audioSource) return;
    if (Approximately(time, 0)) m_audioSource->Pause();
    else StartFade(0, time);
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    StopRoutine(m_pauseFn);
    if (!m_audioSource) return;
    if (Approximately(time, 0)) {
        // A fade-out may have left the source at 0: back to the base volume.
        m_audioSource->SetVolume(m_baseVolume);
        m_audioSource->UnPause();
    } else {
        StartFade(m_baseVolume, time);
    }
}

void AudioChannel::StartFade(float target, float time) { m_pauseFn = StartRoutine(Fade(this, target, time)); }

engine::Routine AudioChannel::Fade(AudioChannel* self, float target, float time) {
    engine::AudioSource* source = self->m_audioSource;
    const float start = source->Volume();
    // A paused source (paused at once, or faded out) must play again to be
    // heard while fading in, whatever volume it was left at.
    if (target > 0 && source->IsPaused()) source->UnPause();
    while (true) {
        const float volume = source->Volume();
        if (Approximately(volume, target)) {
            source->SetVolume(target);
            if (target <= 0) source->Pause();
            co_return;
        }
        const float step = (target - start) * engine::Time::Delta() / time;
        float next = volume + step;
        // Stop at the target; a fade that starts where it should end (but
        // the volume moved meanwhile) would never get there, so it jumps.
        if ((step > 0 && next > target) || (step < 0 && next < target) || target == start) next = target;
        source->SetVolume(next);
        co_await engine::NextFrame{};
    }
}

}  // namespace BRAudio
