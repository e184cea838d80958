/*
 * Keeps one table that pairs each sound's name with its field; lookup by name, the list of usable
 * names and loading from content all walk it, so they agree on names and order.
 */
#include "player_services/audio/audio_sound_list.h"

namespace BRAudio {

// The pointers lead into this object and are valid only as long as it lives. A new sound needs a
// row here as well as its field, or it can be neither loaded nor found.
std::vector<std::pair<const char*, const AudioClipReference*>> AudioSoundList::Entries() const {
    return {{"Example", &Example},
            {"ButtonPositive", &ButtonPositive},
            {"ButtonNegative", &ButtonNegative},
            {"AutoButton", &AutoButton},
            {"UpgradeButton", &UpgradeButton},
            {"Talk", &Talk},
            {"NewRecord", &NewRecord},
            {"PrizeBoxCoins", &PrizeBoxCoins},
            {"PrizeBoxTopReward", &PrizeBoxTopReward},
            {"PrizeBoxKeyUnlocked", &PrizeBoxKeyUnlocked},
            {"ProgressRewardTargetHit", &ProgressRewardTargetHit},
            {"MusicMain", &MusicMain},
            {"MusicMenu", &MusicMenu},
            {"CoinWidgetTallyUp", &CoinWidgetTallyUp},
            {"CoinWidgetTallyDown", &CoinWidgetTallyDown}};
}

// The match is exact, including case. A known name whose sound is not set still gives a non-null
// reference, so callers have to allow for an empty one.
const AudioClipReference* AudioSoundList::Find(std::string_view name) const {
    for (const auto& [n, ref] : Entries())
        if (name == n) return ref;
    return nullptr;
}

std::vector<std::string> AudioSoundList::SetSoundNames() const {
    std::vector<std::string> out;
    for (const auto& [n, ref] : Entries())
        if (ref->IsSet()) out.emplace_back(n);
    return out;
}

void AudioSoundList::Reflect(engine::Fields& f) {
    for (const auto& [n, ref] : Entries()) f(n, const_cast<AudioClipReference&>(*ref));
}

}  // namespace BRAudio
