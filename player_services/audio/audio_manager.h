#pragma once
// AudioManager: music and sound effects on the mixer's channels, with the
// music and sound-effect switches.
//
// Initialise(delegate) makes one AudioChannel per mixer group, in the
// mixer's group order, each on its own object "<group> Channel (<i>)" kept
// across scene loads; so channel ids are group indices, and the mixer lists
// Master, Music and SFX first. The switches come from saved data (bucket
// "Audio", true when absent) and choose the mixer's snapshot:
//     music on,  sfx on  -> all        music on,  sfx off -> music
//     music off, sfx on  -> sfx        music off, sfx off -> none
// Flipping a switch stores it (written at the next save) and logs
// "player_interaction" (system "Audio Music" / "Audio SFX", TOGGLED, 1/0).
//
// Sounds are named by text through the facades: a field name of the sound
// list ("ButtonPositive") plays that reference; any other text is the
// resource path of a clip, played at volume 1. Unknown names play nothing.
//
// Play / PlayOneShot on a channel id outside 0 .. count-1 (CHANNEL_ONESHOT,
// or too large) play the clip once at the world origin at full volume.
// Stop, SetLooping, SetChannelVolumeInTime, PauseChannel, UnpauseChannel
// and the channel accessors do nothing (or answer null) for such an id.
// Without a delegate there are no channels, snapshots or sound list.

#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/routines/routine.h"
#include "player_services/audio/audio_clip_reference.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Engine;
}  // namespace engine

namespace BRAudio {

class AudioChannel;
class AudioSoundList;

class AudioManager final : public BRCore::IAudioManager {
public:
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<engine::AudioMixer> GetAudioMixer() const = 0;
        // Snapshot names in the mixer.
        virtual std::string GetAllSnapshot() const = 0;
        virtual std::string GetNoneSnapshot() const = 0;
        virtual std::string GetMusicSnapshot() const = 0;
        virtual std::string GetSFXSnapshot() const = 0;
        virtual std::shared_ptr<const BRAudio::AudioSoundList> GetAudioSoundList() const = 0;
    };

    explicit AudioManager(engine::Engine& engine);
    ~AudioManager() override;

    void Initialise(IDelegate* delegate);

    bool MusicEnabled() const override { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled) override;
    bool SFXEnabled() const override { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled) override;
    void SaveAudioSettings();
    std::shared_ptr<const BRAudio::AudioSoundList> GetSoundList() const;

    void Play(const AudioClipReference& clip, int channel, float delay = 0, bool force = false, bool looping = false,
              BRCore::Callback callback = {}, float pitch = 1);
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume = 1, float pitch = 1);
    void PlayClipAtPoint(const AudioClipReference& clip, const engine::Vector3& position);
    void Stop(int channel) override;
    void SetLooping(int channel, bool looping);
    AudioChannel* GetChannel(int channel) const;
    engine::AudioSource* GetAudioSourceForChannel(int channel) const;
    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    void SetChannelVolumeInTime(int channel, float volume, float time) override;
    void PauseChannel(int channel, float time);
    void UnpauseChannel(int channel, float time);
    void MuteForAds();
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown(const std::string&) { UpdateChannels(); }
    void HandleAdFailedShow() { UpdateChannels(); }

    // The reference a facade's text names (see above); empty when none.
    AudioClipReference Resolve(const std::string& name) const;

    // BRCore::IAudioManager, for the facades.
    void Play(const std::string& clipRef, float delay, bool force, bool looping, BRCore::Callback callback,
              int channel, float pitch) override;
    void PlayOneShot(const std::string& clip, float volume, int channel, float pitch) override;
    std::vector<std::string> AudioSoundList() const override;

private:
    engine::Engine& m_engine;
    IDelegate* m_delegate = nullptr;
    std::vector<engine::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    engine::RoutineHandle m_volumeFn;

    void PopulateChannels();
    void UpdateChannels();
    bool IsChannel(int channel) const { return channel >= 0 && channel < ChannelCount(); }
    static engine::Routine VolumeInTime(engine::Ref<AudioChannel> channel, float volume, float time);
};

}  // namespace BRAudio
