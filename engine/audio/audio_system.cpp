/*
 * Moves the registered sources and tracked mixers along at the end of a frame, either silently by
 * the unscaled frame time or by the amount of sound queued on the SDL device. OnFrameEnd picks the
 * way: Advance without a device, Mix with one. Both step the mixers first, so a group's gain is
 * read after its mixer has moved. Sources are held as raw pointers and must leave through Remove
 * before they die; mixers are held weakly and drop out by themselves.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : m_engine(engine) {}

AudioSystem::~AudioSystem() {
    CloseOutput();
    // Sources that outlive the system (engine teardown order) must not call back.
    m_sources.clear();
}

void AudioSystem::Add(AudioSource& source) {
    // A source listed twice would advance at double speed and be heard twice, so a repeated Add
    // does nothing.
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end()) m_sources.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), &source), m_sources.end());
}

void AudioSystem::TrackMixer(const std::shared_ptr<AudioMixer>& mixer) {
    if (!mixer) return;
    // Expired entries are cleared when a mixer is tracked; until then AdvanceMixers just skips
    // them.
    m_mixers.erase(std::remove_if(m_mixers.begin(), m_mixers.end(), [](const auto& w) { return w.expired(); }),
                   m_mixers.end());
    for (const auto& w : m_mixers)
        if (w.lock() == mixer) return;
    m_mixers.push_back(mixer);
}

void AudioSystem::Record(AudioRecord record) {
    // A full list loses its oldest quarter in one go, 1024 of 4096, so the shift of the remaining
    // records happens once per 1024 additions and not on each one.
    if (m_records.size() >= MAX_RECORDS) m_records.erase(m_records.begin(), m_records.begin() + MAX_RECORDS / 4);
    m_records.push_back(std::move(record));
}

bool AudioSystem::OpenOutput(std::string& error) {
    if (m_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = OUTPUT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_device = device;
    // SDL opens a device paused, and queued sound would stay unheard without this call.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioSystem::CloseOutput() {
    if (!m_device) return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::AdvanceMixers(double seconds) {
    for (const auto& w : m_mixers)
        if (auto mixer = w.lock()) mixer->Advance(static_cast<float>(seconds));
}

void AudioSystem::Advance(double seconds) {
    if (seconds <= 0) return;
    AdvanceMixers(seconds);
    // A copy: a source that ends may destroy its object, which leaves the list.
    std::vector<AudioSource*> sources = m_sources;
    for (AudioSource* s : sources)
        if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end()) s->Advance(seconds, nullptr, 0, OUTPUT_RATE, 1);
}

std::vector<float> AudioSystem::Mix(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    if (frames <= 0) return out;
    const double seconds = static_cast<double>(frames) / OUTPUT_RATE;
    AdvanceMixers(seconds);
    std::vector<AudioSource*> sources = m_sources;
    for (AudioSource* s : sources) {
        // An earlier source's Advance may have removed this one, so the pointer is looked up
        // before it is used.
        if (std::find(m_sources.begin(), m_sources.end(), s) == m_sources.end()) continue;
        const auto& mixer = s->OutputMixer();
        const float gain = mixer ? mixer->EffectiveVolume(s->OutputGroup()) : 1.0f;
        s->Advance(seconds, out.data(), frames, OUTPUT_RATE, gain);
    }
    // Sources are summed, so two samples of 0.8 make 1.6, which is cut to 1.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

void AudioSystem::OnFrameEnd(Engine& engine) {
    const double seconds = engine.GetTime().UnscaledDelta();
    if (!m_device) {
        Advance(seconds);
        return;
    }
    // Keep the device fed about OUTPUT_LEAD_SECONDS ahead; what is mixed
    // is what the sources advance by, so sound and playback stay together.
    const Uint32 queuedFrames = SDL_GetQueuedAudioSize(m_device) / (sizeof(float) * 2);
    // About 3528 frames (0.08 × 44100). With 3000 still queued, 528 are mixed; with 3600 queued,
    // nothing is mixed and no source advances this frame.
    const int lead = static_cast<int>(OUTPUT_LEAD_SECONDS * OUTPUT_RATE);
    const int frames = lead - static_cast<int>(queuedFrames);
    if (frames <= 0) return;
    std::vector<float> mixed = Mix(frames);
    SDL_QueueAudio(m_device, mixed.data(), static_cast<Uint32>(mixed.size() * sizeof(float)));
}

}  // namespace engine
