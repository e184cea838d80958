#pragma once
// AudioInterface: the scene component that hands the audio manager its
// mixer, the names of the four snapshots and the shared sound list.
//     {"type": "AudioInterface", "m_audioMixer": "Audio/MainMixer",
//      "m_allSnapshot": "All", "m_noneSnapshot": "None", "m_musicSnapshot": "Music",
//      "m_sfxSnapshot": "SFX", "m_audioSoundList": "Audio/AudioSoundList"}

#include "engine/audio/audio_mixer.h"
#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "player_services/audio/audio_manager.h"
#include "player_services/audio/audio_sound_list.h"

namespace BRAudio {

class AudioInterface : public engine::Component, public AudioManager::IDelegate {
public:
    std::shared_ptr<engine::AudioMixer> GetAudioMixer() const override { return m_audioMixer.Get(); }
    std::string GetAllSnapshot() const override { return m_allSnapshot; }
    std::string GetNoneSnapshot() const override { return m_noneSnapshot; }
    std::string GetMusicSnapshot() const override { return m_musicSnapshot; }
    std::string GetSFXSnapshot() const override { return m_sfxSnapshot; }
    std::shared_ptr<const AudioSoundList> GetAudioSoundList() const override { return m_audioSoundList.Get(); }

    void Reflect(engine::Fields& f) override;

    engine::ResourceRef<engine::AudioMixer> m_audioMixer;
    std::string m_allSnapshot = "All";
    std::string m_noneSnapshot = "None";
    std::string m_musicSnapshot = "Music";
    std::string m_sfxSnapshot = "SFX";
    engine::ResourceRef<AudioSoundList> m_audioSoundList;
};

}  // namespace BRAudio
