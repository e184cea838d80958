/*
 * Routes play, stop and volume calls to one AudioChannel per mixer group and turns the music and
 * sound-effect switches into a mixer snapshot. Initialise has to come first, since it stores the
 * delegate, builds the channels and loads the switches that other methods read. Text calls go
 * through Resolve, which yields a clip reference, and then join the typed overloads. Muting is
 * done in the mixer alone, so a switch that is off neither stops a channel nor refuses a play
 * call.
 */
#include "player_services/audio/audio_manager.h"

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/utilities/routine_runner.h"
#include "core_framework/utilities/text_format.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "player_services/audio/audio_channel.h"
#include "player_services/audio/audio_sound_list.h"
#include "player_services/interaction/player_interaction_log.h"

namespace BRAudio {

AudioManager::AudioManager(engine::Engine& engine) : m_engine(engine) {}

AudioManager::~AudioManager() = default;

// The delegate is kept as a raw pointer, so it must outlive its use here. The saved switches are
// read before UpdateChannels so that the first snapshot already follows them; without a core
// module they keep their current values. Call this once, because PopulateChannels appends to
// m_channels.
void AudioManager::Initialise(IDelegate* delegate) {
    if (!delegate) return;
    m_delegate = delegate;
    PopulateChannels();
    if (auto* core = BRCore::Umbrella::Core()) {
        m_musicEnabled = core->GetBool(BRCore::BucketAudio::MUSIC_ENABLED, true);
        m_sfxEnabled = core->GetBool(BRCore::BucketAudio::SFX_ENABLED, true);
    }
    UpdateChannels();
}

void AudioManager::PopulateChannels() {
    std::shared_ptr<engine::AudioMixer> mixer = m_delegate->GetAudioMixer();
    if (!mixer) return;
    const std::vector<int> groups = mixer->FindMatchingGroups("");
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string name =
            BRCore::TextFormat::Composite("{0} Channel ({1})", {mixer->GroupName(groups[i]), std::to_string(i)});
        engine::SceneObject& object = m_engine.CreateObject(name);
        m_engine.KeepAcrossSceneLoads(object);
        AudioChannel& channel = object.AddComponent<AudioChannel>();
        channel.Init(mixer, groups[i]);
        // The position in the vector is the channel id: group i must land at index i, or
        // CHANNEL_MUSIC (1) would no longer reach the mixer's second group.
        m_channels.emplace_back(&channel);
    }
}

void AudioManager::UpdateChannels() {
    if (!m_delegate) return;
    std::shared_ptr<engine::AudioMixer> mixer = m_delegate->GetAudioMixer();
    if (!mixer) return;
    const std::string snapshot = m_musicEnabled ? (m_sfxEnabled ? m_delegate->GetAllSnapshot() : m_delegate->GetMusicSnapshot())
                                                : (m_sfxEnabled ? m_delegate->GetSFXSnapshot() : m_delegate->GetNoneSnapshot());
    mixer->TransitionToSnapshot(snapshot, 0);
}

void AudioManager::SetMusicEnabled(bool enabled) {
    // The member is set first because UpdateChannels and SaveAudioSettings both read it. There is
    // no check for an unchanged value, so setting the same state again is stored and logged too.
    m_musicEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
    BRServices::LogPlayerInteraction("Audio Music", BRServices::ACTION_TOGGLED, enabled ? 1 : 0);
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
    BRServices::LogPlayerInteraction("Audio SFX", BRServices::ACTION_TOGGLED, enabled ? 1 : 0);
}

void AudioManager::SaveAudioSettings() {
    auto* core = BRCore::Umbrella::Core();
    if (!core) return;
    core->SetBool(BRCore::BucketAudio::MUSIC_ENABLED, m_musicEnabled);
    core->SetBool(BRCore::BucketAudio::SFX_ENABLED, m_sfxEnabled);
}

std::shared_ptr<const BRAudio::AudioSoundList> AudioManager::GetSoundList() const {
    return m_delegate ? m_delegate->GetAudioSoundList() : nullptr;
}

AudioChannel* AudioManager::GetChannel(int channel) const {
    return IsChannel(channel) ? m_channels[static_cast<size_t>(channel)].Get() : nullptr;
}

engine::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    AudioChannel* c = GetChannel(channel);
    return c ? c->GetAudioSource() : nullptr;
}

void AudioManager::Play(const AudioClipReference& clip, int channel, float delay, bool force, bool looping,
                        BRCore::Callback callback, float pitch) {
    // GetChannel answers null both for an id out of range and for a channel whose object is gone.
    // Only the first falls back to PlayClipAtPoint; with three channels, id 3 does, while a lost
    // channel 2 stays silent.
    if (AudioChannel* c = GetChannel(channel)) c->Play(clip, delay, force, looping, std::move(callback), pitch);
    else if (!IsChannel(channel)) PlayClipAtPoint(clip, engine::Vector3{});
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (AudioChannel* c = GetChannel(channel)) c->PlayOneShot(clip, volume, pitch);
    else if (!IsChannel(channel)) PlayClipAtPoint(clip, engine::Vector3{});
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, const engine::Vector3& position) {
    std::shared_ptr<engine::AudioClip> sound = clip.Clip();
    if (!sound) return;
    // At the origin and full volume: the reference's volume and the
    // position are not used, as the game has always heard it.
    engine::AudioSource::PlayClipAtPoint(m_engine, sound, engine::Vector3{}, 1.0f);
}

void AudioManager::Stop(int channel) {
    if (AudioChannel* c = GetChannel(channel)) c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) {
    if (AudioChannel* c = GetChannel(channel)) c->SetLooping(looping);
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* c = GetChannel(channel);
    if (!c || !c->GetAudioSource()) return;
    if (time <= 0) {
        // This moves the source's volume, not the channel's base volume, so the next Play on the
        // channel sets it again from the reference and the base volume.
        c->GetAudioSource()->SetVolume(volume);
        return;
    }
    BRCore::RoutineRunner::Run(VolumeInTime(engine::Ref<AudioChannel>(c), volume, time));
}

engine::Routine AudioManager::VolumeInTime(engine::Ref<AudioChannel> channel, float volume, float time) {
    AudioChannel* c = channel.Get();
    if (!c) co_return;
    const float start = c->GetAudioSource()->Volume();
    float timer = 0;
    while (true) {
        // The channel is looked up again after each wait, since its object may have been destroyed
        // between frames; the fade then just ends.
        c = channel.Get();
        if (!c) co_return;
        timer += engine::Time::Delta();
        if (timer >= time) break;
        // Linear from the starting volume: from 1 to 0 over 2 s with frames of 0.5 s this sets
        // 0.75, 0.5 and 0.25. At 2 s the loop breaks and the line after it sets exactly 0, so a
        // long last frame can't overshoot.
        c->GetAudioSource()->SetVolume(start + (volume - start) * timer / time);
        co_await engine::NextFrame{};
    }
    c->GetAudioSource()->SetVolume(volume);
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Unpause(time);
}

// The switches are left alone, so a later UpdateChannels brings back the snapshot the player
// chose.
void AudioManager::MuteForAds() {
    if (!m_delegate) return;
    if (std::shared_ptr<engine::AudioMixer> mixer = m_delegate->GetAudioMixer())
        mixer->TransitionToSnapshot(m_delegate->GetNoneSnapshot(), 0);
}

AudioClipReference AudioManager::Resolve(const std::string& name) const {
    if (name.empty()) return {};
    // The sound list wins over a resource path of the same text. A listed field without a sound is
    // returned as it is, empty, and the path is not tried.
    if (std::shared_ptr<const BRAudio::AudioSoundList> list = GetSoundList())
        if (const AudioClipReference* ref = list->Find(name)) return *ref;
    AudioClipReference ref;
    if (engine::Resources::IsSafePath(name) && engine::Resources::Exists(name)) ref.audioClip = engine::ResourceRef<engine::AudioClip>(name);
    return ref;
}

void AudioManager::Play(const std::string& clipRef, float delay, bool force, bool looping, BRCore::Callback callback,
                        int channel, float pitch) {
    Play(Resolve(clipRef), channel, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShot(const std::string& clip, float volume, int channel, float pitch) {
    PlayOneShot(Resolve(clip), channel, volume, pitch);
}

// Inside this class the plain name AudioSoundList means this method, which is why the type is
// written with its namespace.
std::vector<std::string> AudioManager::AudioSoundList() const {
    std::shared_ptr<const BRAudio::AudioSoundList> list = GetSoundList();
    return list ? list->SetSoundNames() : std::vector<std::string>{};
}

}  // namespace BRAudio
