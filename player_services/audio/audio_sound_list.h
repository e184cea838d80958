#pragma once
// AudioSoundList: the shared sounds of the framework's screens and widgets,
// one data asset. Callers name a sound by its field name ("ButtonPositive").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "player_services/audio/audio_clip_reference.h"

namespace BRAudio {

class AudioSoundList : public engine::Asset {
public:
    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference UpgradeButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference PrizeBoxCoins;
    AudioClipReference PrizeBoxTopReward;
    AudioClipReference PrizeBoxKeyUnlocked;
    AudioClipReference ProgressRewardTargetHit;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;
    AudioClipReference CoinWidgetTallyUp;
    AudioClipReference CoinWidgetTallyDown;

    // The sound of that field name, or null.
    const AudioClipReference* Find(std::string_view name) const;
    // Every field name with a sound set, in field order.
    std::vector<std::string> SetSoundNames() const;

    void Reflect(engine::Fields& fields) override;

private:
    std::vector<std::pair<const char*, const AudioClipReference*>> Entries() const;
};

}  // namespace BRAudio
