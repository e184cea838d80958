#pragma once
// AudioClipReference: a sound and the volume it is played at, the argument
// of every play call. In content: {"audioClip": "Audio/ButtonPositive", "volume": 0.8}.
// An empty reference plays nothing.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/content/fields.h"
#include "engine/content/resource_ref.h"

namespace BRAudio {

struct AudioClipReference {
    engine::ResourceRef<engine::AudioClip> audioClip;
    float volume = 1;

    std::shared_ptr<engine::AudioClip> Clip() const { return audioClip.Get(); }
    bool IsSet() const { return audioClip.IsSet(); }
    void Reflect(engine::Fields& f) {
        f("audioClip", audioClip);
        f("volume", volume);
    }
};

}  // namespace BRAudio
