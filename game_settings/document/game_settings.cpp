/*
 * Binds the backend's keys to the settings members and decides whether a fetched document may
 * replace the cached one. Registration links the object type to this class in the factory; the
 * mappings then say which member each key fills, and IsNewer puts a game id check before the
 * base's own comparison.
 */
#include "game_settings/document/game_settings.h"

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/server/server.h"

namespace BRGameSettings::GameSettings {

// These two records can be read before any document has filled them; the other shared records need
// a null check.
GameSettings::GameSettings() : gdpr(std::make_shared<GDPR>()), ratingsSettings(std::make_shared<RatingsSettings>()) {}

void GameSettings::AddMappings() {
    // The base adds its own keys here; an override that left this call out would lose them.
    ServerObjectDocument::AddMappings();
    AddMapping("adPlacementProviderWaterfall", adPlacementProviderWaterfall);
    AddMapping("adSettings", adSettings);
    AddMapping("abGroup", abGroup);
    // The text is the backend's key and need not match the member's name, so renaming a member
    // must leave the key unchanged.
    AddMapping("analyticsSampling", analitycsSamplingSettings);
    AddMapping("crossPromotionGlobalSettings", crossPromotionSettings);
    AddMapping("firehoseSettings", firehoseSettings);
    AddMapping("forceConnectionSettings", forceConnectionSettings);
    AddMapping("gdpr", gdpr);
    AddMapping("gameID", gameID);
    AddMapping("idfaSettings", idfaSettings);
    AddMapping("velmoSettings", velmoSettings);
    AddMapping("links", links);
    AddMapping("marketSettings", marketSettings);
    AddMapping("mutationHistorySettings", mutationHistorySettings);
    AddMapping("pushNotificationInfos", pushNotificationInfos);
    AddMapping("pushNotificationSettings", pushNotificationSettings);
    AddMapping("ratingsSettings", ratingsSettings);
    AddMapping("webImageSettings", webImageSettings);
    AddMapping("tenjinAttributionSettings", tenjinAttributionSettings);
    AddMapping("appsFlyerAttributionSettings", appsFlyerAttributionSettings);
    AddMapping("xPromoSettings", xPromoSettings);
    AddMapping("loadGameSettings", loadGameSettings);
    ProjectAddMappings();
}

// Called last from AddMappings. An override in a derived class replaces this body, so it has to
// call it to keep these two records mapped.
void GameSettings::ProjectAddMappings() {
    AddMapping("gameplaySettings", gameplaySettings);
    AddMapping("offlineEarningsVideoRewardButton", offlineEarningsVideoRewardButton);
}

bool GameSettings::IsNewer(const BRServer::Requests::ServerObjectBase* other) const {
    // Another game's settings (or a document without a game id) must never
    // replace ours, however recent.
    if (gameID != BRServer::Server::GAME_ID) return false;
    // A matching id is not enough by itself: the base still decides, and `other` reaches it
    // unchecked.
    return ServerObjectDocument::IsNewer(other);
}

// Has to run before the factory is asked for a document of this type.
void RegisterSettingsDocument() {
    BRServer::Requests::ServerObjectFactory::RegisterType<GameSettings>(GameSettings::OBJECT_TYPE);
}

}  // namespace BRGameSettings::GameSettings
