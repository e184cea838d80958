#include "player_services/register_types.h"

#include <memory>

#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/content/type_registry.h"
#include "player_services/audio/audio_interface.h"
#include "player_services/audio/audio_manager.h"
#include "player_services/audio/audio_sound_list.h"
#include "player_services/audio/play_one_shot_audio.h"
#include "player_services/localisation/text_manager.h"

namespace BRServices {

void RegisterServiceTypes(engine::TypeRegistry& registry) {
    // Audio
    registry.RegisterComponent<BRAudio::AudioInterface>("AudioInterface");
    registry.RegisterComponent<BRAudio::PlayOneShotAudio>("PlayOneShotAudio");
    registry.RegisterComponent<BRAudio::AudioAutoButton>("AudioAutoButton");
    registry.RegisterComponent<BRAudio::PlayMusicOnStart>("PlayMusicOnStart");
    registry.RegisterAsset<BRAudio::AudioSoundList>("AudioSoundList");
}

void RegisterServiceModules(BRCore::StartupModules& modules) {
    modules.text = [](BRCore::Bootstrap&) {
        auto text = std::make_unique<BRLocalisation::TextManager>();
        text->Initialise();
        return text;
    };
    modules.audio = [](BRCore::Bootstrap& boot) {
        auto manager = std::make_unique<BRAudio::AudioManager>(boot.GetEngine());
        manager->Initialise(dynamic_cast<BRAudio::AudioManager::IDelegate*>(boot.AudioInterface().Get()));
        return manager;
    };
}

}  // namespace BRServices
