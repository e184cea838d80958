#pragma once
// AuthDetails: what the backend client keeps between runs to authenticate:
// the signing key issued when the player was created, the player id, this
// installation's id, the platform edition, the app version the cache was
// built for, a social token, the resource variant and the freeze flag.
//
// They live in the preference store under keys of the same names (other
// tools read them, so the names stay). The store's file is owner-only, and
// the signing key is never written to any log or error text.

#include <string>

namespace engine {
class PreferenceStore;
}

namespace BRServer {

class AuthDetails {
public:
    static constexpr const char* KEY_CREATION_KEY = "authCreationKey";
    static constexpr const char* KEY_PLAYER_ID = "authPlayerId";
    static constexpr const char* KEY_INSTALL_ID = "authInstallId";
    static constexpr const char* KEY_GAME_EDITION_ID = "authGameEditionId";
    static constexpr const char* KEY_GAME_EDITION_VERSION = "authGameEditionVersion";
    static constexpr const char* KEY_FACEBOOK_ACCESS_TOKEN = "facebookAccessToken";
    static constexpr const char* KEY_RESOURCE_VARIANT = "authResourceVariant";
    static constexpr const char* KEY_FREEZE_REQUESTS = "freezeRequests";

    std::string authCreationKey;
    std::string authPlayerId;
    std::string authInstallId;
    std::string authGameEditionId;
    std::string authGameEditionVersion;
    std::string facebookAccessToken;
    std::string authResourceVariant;
    bool freezeRequests = false;

    void LoadFromPlayerPreferences(const engine::PreferenceStore& store);
    // Every key but the resource variant (which this system only reads),
    // then the store is saved. False when the save failed.
    bool SaveToPlayerPreferences(engine::PreferenceStore& store) const;
    // The player the backend just created: id and signing key.
    bool SaveAuth(engine::PreferenceStore& store, const std::string& playerId, const std::string& creationKey);
    // The install id: Base64 HMAC-SHA256 keyed with the epoch ms text over the seed's text.
    void initAuthInstallId(int seed, int64_t epochMs);
    // Deletes every preference of the application.
    void Logout(engine::PreferenceStore& store);
};

}  // namespace BRServer
