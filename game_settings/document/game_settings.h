#pragma once
// GameSettings: the remote configuration of the game, one backend document
// (object type "game", object id "settings") fetched from "games-settings",
// kept by the response cache and put in force by the GameSettingsManager.
// Every service and game module reads the document in force through the
// facade:
//
//     auto settings = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
//     if (settings && settings->firehoseSettings && settings->firehoseSettings->enabled) ...
//
// (null only while there is no settings manager at all). The read may
// start a refresh; a listener of GameSettingsEvents::GameSettingsUpdated
// can therefore be called from inside another module's read.
//
// Filling: a key that is absent or null leaves its member alone; a nested
// record is filled into the one already present (else into a new one with
// its defaults); a list replaces the member only when it is not empty.
// Only `gdpr` and `ratingsSettings` exist after construction; every other
// record is null until a document carries it. A document made from a reply
// starts from these defaults, never from the embedded copy: a key the
// backend leaves out reads as its default.
//
// Newer-than (IsNewer, this = a reply's document, other = the cached copy):
// a document that does not name this game in "gameID" never replaces the
// cached copy; otherwise the usual document rule holds (newer
// "updated_on" wins, a cached copy that refuses overwriting stays).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend_client/player/popup_force_upgrade.h"
#include "backend_client/requests/server_object_base.h"
#include "core_framework/facades/service_modules.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "game_settings/gameplay/gameplay_settings.h"
#include "game_settings/gameplay/video_reward_button_settings.h"
#include "game_settings/records/ad_settings.h"
#include "game_settings/records/analytics_sampling_settings.h"
#include "game_settings/records/attribution_settings.h"
#include "game_settings/records/cross_promotion_settings.h"
#include "game_settings/records/firehose_settings.h"
#include "game_settings/records/force_connection_settings.h"
#include "game_settings/records/gdpr.h"
#include "game_settings/records/idfa_settings.h"
#include "game_settings/records/links.h"
#include "game_settings/records/load_game_settings.h"
#include "game_settings/records/market_settings.h"
#include "game_settings/records/mutation_history_settings.h"
#include "game_settings/records/push_notification_settings.h"
#include "game_settings/records/ratings_settings.h"
#include "game_settings/records/velmo_settings.h"
#include "game_settings/records/web_image_settings.h"
#include "game_settings/records/xpromo_settings.h"

namespace BRGameSettings::GameSettings {

class GameSettings : public BRServer::Requests::ServerObjectDocument,
                     public BRCore::GameSettingsBase,
                     public BRGameCore::LoadGame::ILoadGameSettingsSource,
                     public BRServer::Player::IStoreLinkSource {
public:
    // The backend's names of the document.
    static constexpr const char* OBJECT_TYPE = "game";
    static constexpr const char* OBJECT_ID = "settings";

    GameSettings();

    std::shared_ptr<GameplaySettings> gameplaySettings;
    std::shared_ptr<VideoRewardButtonSettings> offlineEarningsVideoRewardButton;
    std::string gameID;  // must name this game for the document to replace a cached one
    std::string abGroup = "default";
    std::shared_ptr<AdPlacementProviderWaterfall> adPlacementProviderWaterfall;
    std::shared_ptr<AdSettings> adSettings;
    std::shared_ptr<AnalyticsSamplingSettings> analitycsSamplingSettings;  // key "analyticsSampling"
    std::shared_ptr<CrossPromotionSettings> crossPromotionSettings;        // key "crossPromotionGlobalSettings"
    std::shared_ptr<FirehoseSettings> firehoseSettings;
    std::shared_ptr<ForceConnectionSettings> forceConnectionSettings;
    std::shared_ptr<GDPR> gdpr;
    std::shared_ptr<BRIDFASettings> idfaSettings;
    std::shared_ptr<VelmoSettings> velmoSettings;
    std::shared_ptr<Links> links;
    std::shared_ptr<MarketSettings> marketSettings;
    std::shared_ptr<MutationHistorySettings> mutationHistorySettings;
    BRServer::Requests::ServerArray<std::shared_ptr<PushNotificationInfo>> pushNotificationInfos;
    std::shared_ptr<PushNotificationSettings> pushNotificationSettings;
    std::shared_ptr<RatingsSettings> ratingsSettings;
    std::shared_ptr<WebImageSettings> webImageSettings;
    std::shared_ptr<TenjinAttributionSettings> tenjinAttributionSettings;
    std::shared_ptr<AppsFlyerAttributionSettings> appsFlyerAttributionSettings;
    std::shared_ptr<XPromoSettings> xPromoSettings;
    std::shared_ptr<LoadGameSettings> loadGameSettings;

    bool IsNewer(const BRServer::Requests::ServerObjectBase* other) const override;

    // The load gate's view of `loadGameSettings` (null when absent).
    const BRGameCore::LoadGame::LoadGameSettings* GetLoadGameSettings() const override {
        return loadGameSettings.get();
    }

    // The force-upgrade pop-up's store link: links.appstoreAndroidURL, or
    // nullopt while the document carries no links record.
    std::optional<std::string> GetAppStoreAndroidURL() const override {
        if (!links) return std::nullopt;
        return links->appstoreAndroidURL;
    }

    const std::shared_ptr<AdSettings>& GetAdSettings() const { return adSettings; }
    // 0 while the document carries no advert record.
    int64_t GetInterstitialGlobalCoolDown() const { return adSettings ? adSettings->interstitialGlobalCoolDown : 0; }

protected:
    void AddMappings() override;
    // The game's own part of the document: its gameplay records.
    virtual void ProjectAddMappings();
};

struct GameSettingsExtensions {
    static std::shared_ptr<ForceConnectionSettings> GetForceConnectionSettings(const GameSettings& settings) {
        return settings.forceConnectionSettings;
    }
};

// Registers GameSettings under its object type ("game") with the backend
// client's document factory; the backend client calls it in its place
// among the built-in types.
void RegisterSettingsDocument();

}  // namespace BRGameSettings::GameSettings
