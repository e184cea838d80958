/*
 * Scene components that turn control presses, animation events and scene starts into calls on the
 * audio manager, plus the content fields of AudioInterface. They fetch the manager through
 * Umbrella at each use instead of storing it, and do nothing while there is none.
 */
#include "player_services/audio/play_one_shot_audio.h"

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/random.h"
#include "engine/ui/event_system.h"
#include "player_services/audio/audio_interface.h"
#include "player_services/audio/audio_manager.h"

namespace BRAudio {

namespace {
// The cast is needed because these components use members that AudioManager adds to the facade's
// interface, such as GetSoundList and the overloads taking a clip reference. Another
// implementation gives null, which callers treat as no audio.
AudioManager* Manager() {
    auto* audio = BRCore::Umbrella::Audio();
    return audio ? dynamic_cast<AudioManager*>(audio->Manager()) : nullptr;
}
}  // namespace

void AudioInterface::Reflect(engine::Fields& f) {
    f("m_audioMixer", m_audioMixer);
    f("m_allSnapshot", m_allSnapshot);
    f("m_noneSnapshot", m_noneSnapshot);
    f("m_musicSnapshot", m_musicSnapshot);
    f("m_sfxSnapshot", m_sfxSnapshot);
    f("m_audioSoundList", m_audioSoundList);
}

void PlayOneShotAudio::Play() {
    if (AudioManager* m = Manager()) m->PlayOneShot(m_audio, AudioManager::CHANNEL_SFX, 1, 1);
}

void PlayOneShotAudio::PlayRandom() {
    if (m_audioArray.empty()) return;
    // The upper bound has to be exclusive, as the pick is used directly as an index: three sounds
    // give 0, 1 or 2. The empty array is ruled out above.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(m_audioArray.size()));
    if (AudioManager* m = Manager()) m->PlayOneShot(m_audioArray[static_cast<size_t>(pick)], AudioManager::CHANNEL_SFX, 1, 1);
}

void PlayOneShotAudio::OnAnimationEvent(std::string_view name, std::string_view) {
    if (name == "Play") Play();
    else if (name == "PlayRandom") PlayRandom();
}

void PlayOneShotAudio::Reflect(engine::Fields& f) {
    f("m_audio", m_audio);
    f("m_audioArray", m_audioArray);
}

void AudioAutoButton::OnLateUpdate() {
    AudioManager* manager = Manager();
    if (!manager || !manager->SFXEnabled()) return;
    std::shared_ptr<const AudioSoundList> list = manager->GetSoundList();
    if (!list || !list->AutoButton.IsSet()) return;
    engine::Engine& engine = GetEngine();
    if (!engine.GetSubsystem<engine::PointerInput>().GetPointerDown(0)) return;
    const engine::EventSystem& events = engine.GetSubsystem<engine::EventSystem>();
    engine::SceneObject* selected = events.CurrentSelected();
    // The null test must come first, since the tag is read from the selected object.
    if (!selected || !events.IsCurrentSelectedSelectable() || selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG)) return;
    manager->PlayOneShot(list->AutoButton, AudioManager::CHANNEL_SFX, 1, 1);
}

}  // namespace BRAudio

namespace BRAudio {

void PlayMusicOnStart::OnFirstFrame() {
    if (AudioManager* m = Manager())
        m->Play(m->Resolve(m_sound), AudioManager::CHANNEL_MUSIC, 0, false, m_looping, {}, 1);
}

void PlayMusicOnStart::Reflect(engine::Fields& f) {
    f("m_sound", m_sound);
    f("m_looping", m_looping);
}

}  // namespace BRAudio
