/*
 * Turns static calls into calls on the access objects that Umbrella owns. The access pointer is
 * fetched anew in each call and kept nowhere, because Umbrella::Reset destroys the accesses and a
 * stored pointer would then dangle. A call can meet two missing pieces: the access itself, tested
 * here, and the manager behind it, tested inside the access. Saved-value reads fall back to the
 * caller's default, and the connection check runs its callback at once.
 */
#include "core_framework/facades/brelvo.h"

#include "core_framework/usage_stats/use_stats_manager.h"
#include "core_framework/utilities/text_format.h"
#include "engine/platform/random.h"

using BRCore::Umbrella;

int32_t Brelvo::GetInt(std::string_view k, int32_t d, std::string_view s) {
    auto* core = Umbrella::Core();
    return core ? core->GetInt(k, d, s) : d;
}
void Brelvo::SetInt(std::string_view k, int32_t v, std::string_view s) {
    if (auto* core = Umbrella::Core()) core->SetInt(k, v, s);
}
float Brelvo::GetFloat(std::string_view k, float d, std::string_view s) {
    auto* core = Umbrella::Core();
    return core ? core->GetFloat(k, d, s) : d;
}
void Brelvo::SetFloat(std::string_view k, float v, std::string_view s) {
    if (auto* core = Umbrella::Core()) core->SetFloat(k, v, s);
}
bool Brelvo::GetBool(std::string_view k, bool d, std::string_view s) {
    auto* core = Umbrella::Core();
    return core ? core->GetBool(k, d, s) : d;
}
void Brelvo::SetBool(std::string_view k, bool v, std::string_view s) {
    if (auto* core = Umbrella::Core()) core->SetBool(k, v, s);
}
int64_t Brelvo::GetLong(std::string_view k, int64_t d, std::string_view s) {
    auto* core = Umbrella::Core();
    return core ? core->GetLong(k, d, s) : d;
}
void Brelvo::SetLong(std::string_view k, int64_t v, std::string_view s) {
    if (auto* core = Umbrella::Core()) core->SetLong(k, v, s);
}
std::string Brelvo::GetString(std::string_view k, std::string_view d, std::string_view s) {
    auto* core = Umbrella::Core();
    // The view has to be copied explicitly, since std::string_view does not convert to std::string
    // by itself.
    return core ? core->GetString(k, d, s) : std::string(d);
}
void Brelvo::SetString(std::string_view k, std::string v, std::string_view s) {
    if (auto* core = Umbrella::Core()) core->SetString(k, std::move(v), s);
}

// Reads and writes in two separate steps. With 4 stored and an increment of 1 it stores and
// returns 5; without the core access a default of 0 gives 1 on each call, because the write is
// lost.
int32_t Brelvo::IncrementAndSetInt(std::string_view k, int32_t d, std::string_view s, int32_t increment) {
    int32_t value = GetInt(k, d, s) + increment;
    SetInt(k, value, s);
    return value;
}

void Brelvo::Save() {
    if (auto* core = Umbrella::Core()) core->SaveBucketData();
}

std::string Brelvo::GetLocalisedText(const std::string& key) {
    auto* text = Umbrella::Localisation();
    return text ? text->GetLocalisedString(key) : key;
}

// Looks the text up first and fills it afterwards, so the placeholders belong in the localised
// string. "Level {0}" with the argument "7" becomes "Level 7"; without the localisation access the
// key itself serves as the format.
std::string Brelvo::GetLocalisedText(const std::string& key, const std::vector<std::string>& formatting) {
    return BRCore::TextFormat::Composite(GetLocalisedText(key), formatting);
}

void Brelvo::PlaySFX(const std::string& clipRef, float delay, bool force, bool looping, Callback callback,
                     int channel, float pitch) {
    if (auto* audio = Umbrella::Audio()) audio->PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Brelvo::PlayMusic(const std::string& clipRef, float delay, bool force, bool looping, Callback callback,
                       int channel, float pitch) {
    if (auto* audio = Umbrella::Audio())
        audio->PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Brelvo::StopSFX(int channel) {
    if (auto* audio = Umbrella::Audio()) audio->Stop(channel);
}
void Brelvo::PlayOneShotSFX(const std::string& clip, float volume, int channel, float pitch) {
    if (auto* audio = Umbrella::Audio()) audio->PlayOneShotSFX(clip, volume, channel, pitch);
}
void Brelvo::PlayRandomOneShotSFX(const std::vector<std::string>& clips, float volume, int channel, float pitch) {
    // An empty list has no valid index, so it must leave before the draw.
    if (clips.empty()) return;
    // The size serves as an excluded upper end: three clips give 0, 1 or 2.
    int pick = engine::Random::Shared().Range(0, static_cast<int>(clips.size()));
    PlayOneShotSFX(clips[static_cast<size_t>(pick)], volume, channel, pitch);
}
void Brelvo::SetChannelVolume(int channel, float volume) {
    if (auto* audio = Umbrella::Audio()) audio->SetChannelVolume(channel, volume);
}
void Brelvo::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (auto* audio = Umbrella::Audio()) audio->SetChannelVolumeInTime(channel, volume, time);
}

void Brelvo::TriggerHaptics(BRCore::HapticType type) {
    if (auto* haptics = Umbrella::Haptics()) haptics->Trigger(type);
}
void Brelvo::TriggerHapticsBurst(int amount, float between, BRCore::HapticType type, bool useRealTime) {
    if (auto* haptics = Umbrella::Haptics()) haptics->TriggerBurst(amount, between, type, useRealTime);
}

void Brelvo::ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) {
    if (auto* core = Umbrella::Core()) core->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}
void Brelvo::CheckCanPlay(Callback closedCallback) {
    // The else pairs with the missing access, where the callback has not been moved from. It is
    // tested first because calling an empty std::function throws.
    if (auto* core = Umbrella::Core()) core->CheckForConnectionToPlay(std::move(closedCallback));
    else if (closedCallback) closedCallback();
}
bool Brelvo::IsInAirplaneMode() {
    auto* core = Umbrella::Core();
    return core && core->IsAirplaneMode();
}
void Brelvo::RecordNewPlay() {
    // The statistics manager may be null even when the core access exists, hence the second test.
    if (auto* core = Umbrella::Core())
        if (auto* stats = core->GetUseStats()) stats->RecordANewPlay();
}
void Brelvo::IncreaseRewardAdOfferedCount() {
    if (auto* analytics = Umbrella::Analytics())
        if (auto* manager = analytics->Manager()) manager->IncreaseRewardAdOfferedCount();
}

// The shared pointer keeps the document alive for as long as the caller holds it, whatever the
// manager does meanwhile.
std::shared_ptr<const BRCore::GameSettingsBase> Brelvo::GetGameSettings() {
    auto* settings = Umbrella::GameSettings();
    return settings ? settings->GetGameSettings() : nullptr;
}

// The callback runs inside this call, so whatever it relies on must be set up beforehand.
void Brelvo::ShowRewardAd(std::string_view location, Callback success, Callback fail) {
    if (success) success();
}
void Brelvo::ShowInterstitialAd(std::string_view location, Callback finished) {
    if (finished) finished();
}
void Brelvo::EnableBannerAds(bool enabled) {
    if (auto* ads = Umbrella::Ads()) ads->SetBannerAdsEnabled(enabled);
}
void Brelvo::ShowRateUs() {
    if (auto* rating = Umbrella::Rating()) rating->TryShowRatingPopUp();
}
