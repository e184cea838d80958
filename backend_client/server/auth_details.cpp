/*
 * Moves the authentication state between this object's members and the preference store. Loading
 * fills the members, other code may change them, and saving writes them back. SaveAuth does both
 * steps for a new player, and initAuthInstallId changes only the member, so its result lasts
 * beyond this run only after a later save.
 */
#include "backend_client/server/auth_details.h"

#include "core_framework/utilities/crypto.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRServer {

void AuthDetails::LoadFromPlayerPreferences(const engine::PreferenceStore& store) {
    authCreationKey = store.GetString(KEY_CREATION_KEY);
    authPlayerId = store.GetString(KEY_PLAYER_ID);
    authInstallId = store.GetString(KEY_INSTALL_ID);
    authGameEditionId = store.GetString(KEY_GAME_EDITION_ID);
    authGameEditionVersion = store.GetString(KEY_GAME_EDITION_VERSION);
    facebookAccessToken = store.GetString(KEY_FACEBOOK_ACCESS_TOKEN);
    authResourceVariant = store.GetString(KEY_RESOURCE_VARIANT);
    // Only a stored 1 turns the freeze on; a missing key gives the default 0, so requests are not
    // frozen.
    freezeRequests = store.GetInt(KEY_FREEZE_REQUESTS, 0) == 1;
}

bool AuthDetails::SaveToPlayerPreferences(engine::PreferenceStore& store) const {
    store.SetString(KEY_CREATION_KEY, authCreationKey);
    store.SetString(KEY_PLAYER_ID, authPlayerId);
    store.SetString(KEY_INSTALL_ID, authInstallId);
    store.SetString(KEY_GAME_EDITION_ID, authGameEditionId);
    store.SetString(KEY_GAME_EDITION_VERSION, authGameEditionVersion);
    store.SetString(KEY_FACEBOOK_ACCESS_TOKEN, facebookAccessToken);
    store.SetInt(KEY_FREEZE_REQUESTS, freezeRequests ? 1 : 0);
    // The members and the values set above stay in place when this fails, so a later save can
    // still write them.
    if (store.Save()) return true;
    // Says which state could not be kept, never what it holds.
    engine::Log::Error("Backend: the authentication state could not be saved; it is kept for the next save");
    return false;
}

bool AuthDetails::SaveAuth(engine::PreferenceStore& store, const std::string& playerId, const std::string& creationKey) {
    authPlayerId = playerId;
    authCreationKey = creationKey;
    // The variant is read again because saving does not write it, so the member follows what the
    // store holds now.
    authResourceVariant = store.GetString(KEY_RESOURCE_VARIANT);
    return SaveToPlayerPreferences(store);
}

void AuthDetails::initAuthInstallId(int seed, int64_t epochMs) {
    authInstallId = BRCore::Crypto::GetHMAC(std::to_string(epochMs), std::to_string(seed));
}

void AuthDetails::Logout(engine::PreferenceStore& store) {
    // Deleting comes before saving so that the emptied store is what gets written. The members are
    // not touched here.
    store.DeleteAll();
    store.Save();
}

}  // namespace BRServer
