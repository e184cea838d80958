#pragma once
// Brelvo: static shortcuts for game and toolkit code — saved values, text,
// sounds, haptics, the information pop-up, the connection check, plays and
// the current game settings. Every shortcut goes through Umbrella; before
// start-up has created the access it needs, it answers as that access does
// without its manager (the default, false, none; nothing happens).
//
// There are no adverts in this system: the advert shortcuts report success
// at once, before they return.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/facades/umbrella.h"

class Brelvo {
public:
    using Callback = BRCore::Callback;

    // Saved values (key, default, sub key) and (key, value, sub key).
    static int32_t GetInt(std::string_view bucketKey, int32_t defaultValue = 0, std::string_view subKey = {});
    static void SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey = {});
    static float GetFloat(std::string_view bucketKey, float defaultValue = 0, std::string_view subKey = {});
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    static bool GetBool(std::string_view bucketKey, bool defaultValue = false, std::string_view subKey = {});
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    static int64_t GetLong(std::string_view bucketKey, int64_t defaultValue = 0, std::string_view subKey = {});
    static void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey = {});
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue = {},
                                 std::string_view subKey = {});
    static void SetString(std::string_view bucketKey, std::string value, std::string_view subKey = {});
    // Reads the int (with the default), adds `increment`, stores and answers the sum.
    static int32_t IncrementAndSetInt(std::string_view bucketKey, int32_t defaultValue = 0,
                                      std::string_view subKey = {}, int32_t increment = 1);
    template <class T> static std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = {}) {
        auto* core = BRCore::Umbrella::Core();
        return core ? core->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T> static void SetList(std::string_view bucketKey, const std::vector<T>& value, std::string_view subKey = {}) {
        if (auto* core = BRCore::Umbrella::Core()) core->SetList(bucketKey, value, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = {}) {
        auto* core = BRCore::Umbrella::Core();
        return core ? core->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>{};
    }
    template <class K, class V>
    static void SetDictionary(std::string_view bucketKey, const std::map<K, V>& value, std::string_view subKey = {}) {
        if (auto* core = BRCore::Umbrella::Core()) core->SetDictionary(bucketKey, value, subKey);
    }
    static void Save();

    // Text: the localised string; with arguments it is a composite format
    // whose {0}, {1} ... (also {0:pattern}) are replaced by the arguments in
    // order. A placeholder without an argument stays as written.
    static std::string GetLocalisedText(const std::string& key);
    static std::string GetLocalisedText(const std::string& key, const std::vector<std::string>& formatting);

    // Sound (channel 2 is the sound-effect channel, 1 the music channel).
    static void PlaySFX(const std::string& clipRef, float delay = 0, bool force = false, bool looping = false,
                        Callback callback = {}, int channel = 2, float pitch = 1);
    static void PlayMusic(const std::string& clipRef, float delay = 0, bool force = false, bool looping = false,
                          Callback callback = {}, int channel = 1, float pitch = 1);
    static void StopSFX(int channel = 2);
    static void PlayOneShotSFX(const std::string& clip, float volume = 1, int channel = 2, float pitch = 1);
    // One of `clips`, chosen uniformly at random; nothing for an empty list.
    static void PlayRandomOneShotSFX(const std::vector<std::string>& clips, float volume = 1, int channel = 2,
                                     float pitch = 1);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);

    static void TriggerHaptics(BRCore::HapticType type);
    static void TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, BRCore::HapticType hapticType,
                                    bool useRealTime);

    static void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText = {});
    static void CheckCanPlay(Callback closedCallback);
    static bool IsInAirplaneMode();
    static void RecordNewPlay();
    static void IncreaseRewardAdOfferedCount();

    static std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings();
    template <class T> static std::shared_ptr<const T> GetGameSettings() {
        return std::dynamic_pointer_cast<const T>(GetGameSettings());
    }

    static void ShowRewardAd(std::string_view location, Callback success, Callback fail = {});
    static void ShowInterstitialAd(std::string_view location, Callback finished);
    static void EnableBannerAds(bool enabled);
    static void ShowRateUs();
};
