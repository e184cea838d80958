#pragma once
// The advert records of the settings document: the provider order per
// placement kind and the advert timing. The game shows no adverts; the
// records are filled so that a served document reads back complete.

#include <cstdint>
#include <memory>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

using BRServer::Requests::ServerArray;

// Advert provider names per placement kind, in the order they are tried.
class AdPlacementProviderWaterfall : public BRServer::Requests::ServerObjectBase {
public:
    ServerArray<std::string> interstitial;
    ServerArray<std::string> playable;
    ServerArray<std::string> reward;
    ServerArray<std::string> banner;

protected:
    void AddMappings() override {
        AddMapping("interstitial", interstitial);
        AddMapping("playable", playable);
        AddMapping("reward", reward);
        AddMapping("banner", banner);
    }
};

// Whether an interstitial may show at one place of the game, and how often.
class InterstitialLocation : public BRServer::Requests::ServerObjectBase {
public:
    std::string location;
    bool canShow = false;
    int64_t cooldown = 0;  // ms

protected:
    void AddMappings() override {
        AddMapping("location", location);
        AddMapping("canShow", canShow);
        AddMapping("cooldown", cooldown);
    }
};

class RewardAdBlockerSettings : public BRServer::Requests::ServerObjectBase {
public:
    bool enabled = false;
    int64_t duration = 0;
    int64_t overtimeToKill = 0;
    int64_t retryInterval = 0;

protected:
    void AddMappings() override {
        AddMapping("enabled", enabled);
        AddMapping("duration", duration);
        AddMapping("overtimeToKill", overtimeToKill);
        AddMapping("retryInterval", retryInterval);
    }
};

// Advert timing, in ms.
class AdSettings : public BRServer::Requests::ServerObjectBase {
public:
    int64_t interstitialGlobalCoolDown = 0;
    int64_t rewardAdInterstitialCooldown = 0;
    int64_t firstTimeInterstitialStartDelay = 0;
    int64_t interstitialStartDelay = 0;
    int64_t bannerCountUpTime = 0;
    bool regularBannersEnabled = true;
    bool rectangularBannersEnabled = false;
    ServerArray<std::shared_ptr<InterstitialLocation>> interstitialLocationSettings;
    std::shared_ptr<RewardAdBlockerSettings> rewardAdBlockerSettings;

protected:
    void AddMappings() override {
        AddMapping("interstitialGlobalCoolDown", interstitialGlobalCoolDown);
        AddMapping("rewardAdInterstitialCooldown", rewardAdInterstitialCooldown);
        AddMapping("firstTimeInterstitialStartDelay", firstTimeInterstitialStartDelay);
        AddMapping("interstitialStartDelay", interstitialStartDelay);
        AddMapping("bannerCountUpTime", bannerCountUpTime);
        AddMapping("regularBannersEnabled", regularBannersEnabled);
        AddMapping("rectangularBannersEnabled", rectangularBannersEnabled);
        AddMapping("interstitialLocationSettings", interstitialLocationSettings);
        AddMapping("rewardAdBlockerSettings", rewardAdBlockerSettings);
    }
};

}  // namespace BRGameSettings::GameSettings
