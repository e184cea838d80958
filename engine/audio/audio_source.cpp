/*
 * Plays clips for one scene object and mixes them into an output buffer. A source has one main
 * voice, started by Play, and a list of one-shot voices; each voice holds its own clip and
 * position, while volume, pitch and pause belong to the source and act on them all. The source
 * joins the AudioSystem while enabled, and Advance moves its voices on and drops those that have
 * ended.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

AudioSource::~AudioSource() = default;

AudioSystem* AudioSource::System() const { return &GetEngine().GetSubsystem<AudioSystem>(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    m_clip = std::move(clip);
    // The loaded reference is cleared too, or Clip() would fall back to it after SetClip(nullptr).
    // A voice already playing keeps the clip it started with.
    m_clipRef = {};
}

std::shared_ptr<AudioClip> AudioSource::Clip() const {
    if (m_clip) return m_clip;
    return m_clipRef.Get();
}

// std::clamp lets a NaN through, so finiteness is tested first.
void AudioSource::SetVolume(float volume) { m_volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { m_pitch = std::isfinite(pitch) ? std::clamp(pitch, -3.0f, 3.0f) : 1.0f; }

void AudioSource::SetOutput(std::shared_ptr<AudioMixer> mixer, int group) {
    m_mixer = std::move(mixer);
    m_group = m_mixer && group >= 0 && group < m_mixer->GroupCount() ? group : -1;
    if (m_mixer) System()->TrackMixer(m_mixer);
}

std::string AudioSource::OutputGroupName() const {
    return m_mixer && m_group >= 0 ? m_mixer->GroupName(m_group) : std::string{};
}

void AudioSource::Play(float delaySeconds) { Start(delaySeconds, "play"); }

void AudioSource::Start(float delaySeconds, const char* action) {
    std::shared_ptr<AudioClip> clip = Clip();
    // A switched-off source plays nothing (and would never be advanced).
    if (!clip || !IsActiveAndEnabled()) return;
    m_main = {};
    m_main.clip = clip;
    m_main.delay = std::isfinite(delaySeconds) ? std::max(0.0f, delaySeconds) : 0.0f;
    m_main.position = m_pitch < 0 ? static_cast<double>(clip->FrameCount()) : 0.0;
    m_mainPlaying = true;
    // This also resumes any one-shots that a pause was holding.
    m_paused = false;
    System()->Record({GetEngine().GetTime().FrameCount(), action, clip->Name(), GetObject().Name(), OutputGroupName(),
                      m_volume, m_pitch, m_loop, static_cast<float>(m_main.delay)});
}

// Adds a voice beside those already sounding and leaves the main one alone. On a paused source the
// new voice waits until the pause ends.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    Voice v;
    v.clip = std::move(clip);
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    v.position = m_pitch < 0 ? static_cast<double>(v.clip->FrameCount()) : 0.0;
    System()->Record({GetEngine().GetTime().FrameCount(), "oneshot", v.clip->Name(), GetObject().Name(),
                      OutputGroupName(), m_volume * v.volumeScale, m_pitch, false, 0});
    m_oneShots.push_back(std::move(v));
}

void AudioSource::Stop() {
    m_mainPlaying = false;
    m_main = {};
    m_oneShots.clear();
    m_paused = false;
}

void AudioSource::Pause() {
    // A silent source is not marked, since a one-shot played later would then be held from the
    // start.
    if (m_mainPlaying || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

bool AudioSource::IsPlaying() const { return !m_paused && (m_mainPlaying || !m_oneShots.empty()); }

float AudioSource::Time() const {
    if (!m_mainPlaying || !m_main.clip || m_main.delay > 0 || m_main.clip->Frequency() <= 0) return 0;
    // The position counts clip frames, so this is time within the clip: after one second at pitch
    // 2 it reads 2.
    return static_cast<float>(m_main.position / m_main.clip->Frequency());
}

// The returned source must not be kept past the end of the sound, when Advance has its object
// destroyed.
AudioSource* AudioSource::PlayClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> clip, Vector3 position,
                                          float volume) {
    if (!clip) return nullptr;
    SceneObject& object = engine.CreateObject("One shot audio");
    object.GetTransform().SetPosition(position);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetVolume(volume);
    source.m_destroyWhenDone = true;
    source.Start(0, "at_point");
    return &source;
}

// Returns false once the voice has finished. With a buffer, samples are added to what is there as
// interleaved stereo, so it must be initialised and hold 2 * frames floats; without one only the
// position moves.
bool AudioSource::AdvanceVoice(Voice& voice, double seconds, float* out, int frames, int rate, float gain, bool loop) {
    const AudioClip& clip = *voice.clip;
    const double length = static_cast<double>(clip.FrameCount());
    if (length <= 0) return false;
    int start = 0;  // first output frame this voice sounds in
    if (voice.delay > 0) {
        if (voice.delay >= seconds) {
            voice.delay -= seconds;
            return true;
        }
        seconds -= voice.delay;
        // A remaining delay of 0.01 seconds at 48000 Hz starts the voice at output frame 480 of
        // this block.
        if (out && rate > 0) start = std::clamp(static_cast<int>(std::lround(voice.delay * rate)), 0, frames);
        voice.delay = 0;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 played at 44100 Hz steps by 0.5, so
    // each clip frame is used twice.
    const double step = static_cast<double>(clip.Frequency()) * m_pitch / (rate > 0 ? rate : AudioSystem::OUTPUT_RATE);
    if (out) {
        const float volume = m_volume * voice.volumeScale * gain;
        for (int i = start; i < frames; ++i) {
            if (voice.position < 0 || voice.position >= length) {
                if (!loop) return false;
                // fmod keeps the overshoot, so 100.5 in a clip of 100 frames becomes 0.5. It also
                // keeps the sign, so a negative result is lifted by one length.
                voice.position = std::fmod(voice.position, length);
                if (voice.position < 0) voice.position += length;
            }
            const size_t f = static_cast<size_t>(voice.position);
            out[2 * i] += clip.SampleAt(f, 0) * volume;
            out[2 * i + 1] += clip.SampleAt(f, 1) * volume;
            voice.position += step;
        }
    } else {
        // The rate cancels out: 0.5 seconds of a 44100 Hz clip at pitch 2 moves 44100 frames.
        voice.position += step * seconds * (rate > 0 ? rate : AudioSystem::OUTPUT_RATE);
    }
    if (voice.position < 0 || voice.position >= length) {
        if (!loop) return false;
        voice.position = std::fmod(voice.position, length);
        if (voice.position < 0) voice.position += length;
    }
    return true;
}

void AudioSource::Advance(double seconds, float* out, int frames, int rate, float gain) {
    if (m_paused) return;
    if (m_mainPlaying && m_main.clip && !AdvanceVoice(m_main, seconds, out, frames, rate, gain, m_loop)) {
        m_mainPlaying = false;
        m_main = {};
    }
    // remove_if calls its predicate exactly once per element, which matters here because the call
    // itself moves the voice on.
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [&](Voice& v) { return !AdvanceVoice(v, seconds, out, frames, rate, gain, false); }),
                     m_oneShots.end());
    if (m_destroyWhenDone && !IsPlaying()) {
        m_destroyWhenDone = false;
        GetEngine().Destroy(GetObject());
    }
}

void AudioSource::Reflect(Fields& f) {
    f("m_clip", m_clipRef);
    f("m_volume", m_volume);
    f("m_pitch", m_pitch);
    f("m_loop", m_loop);
    f("m_playOnStart", m_playOnStart);
    if (f.IsReading()) {
        // Values read from content go through the setters to get the same limits as those set in
        // code.
        SetVolume(m_volume);
        SetPitch(m_pitch);
    }
}

void AudioSource::OnEnabled() { System()->Add(*this); }

void AudioSource::OnDisabled() {
    Stop();
    if (auto* system = GetEngine().FindSubsystem<AudioSystem>()) system->Remove(*this);
}

void AudioSource::OnFirstFrame() {
    if (m_playOnStart) Play();
}

}  // namespace engine
