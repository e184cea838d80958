/*
 * Pairs the JSON names of the player document with typed members, through the AddMappings override
 * that the base class declares. The player's own fields sit beside a list of Acquisition parts,
 * which have a mapping of their own. A new field needs both a member and a line in AddMappings,
 * since a member alone is not mapped.
 */
#pragma once
// Player: the backend's player document (registration, fetch, updates).

#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRServer::Requests {

class Player : public ServerObjectDocument {
public:
    static constexpr const char* BRELVO_PLAYER = "brelvo_player";
    static constexpr const char* REGULAR_PLAYER = "regular_player";
    static constexpr const char* GUEST_PLAYER = "guest_player";
    static constexpr const char* GHOST_PLAYER = "ghost_player";

    // A part of the player and not a document: it derives from ServerObjectBase and lists its
    // fields without calling a base version. Its status is separate from the player's own status.
    class Acquisition : public ServerObjectBase {
    public:
        std::string status;
        std::string source;
        std::string sourceHash;
        std::string campaign;
        std::string campaignHash;

    protected:
        void AddMappings() override {
            AddMapping("status", status);
            AddMapping("source", source);
            AddMapping("source_hash", sourceHash);
            AddMapping("campaign", campaign);
            AddMapping("campaign_hash", campaignHash);
        }
    };

    std::string country;
    std::string pushNotificationToken;
    std::string status;
    int64_t lastActive = 0;
    // Kept as text and not as an enum, so it can also hold a value other than the four constants
    // above.
    std::string playerType;
    ServerArray<std::shared_ptr<Acquisition>> acquisition;
    bool recordAnalytics = false;
    std::string advertisingID;
    std::string vendorID;
    bool pristinePlayer = false;
    std::string facebookBusinessToken;
    std::string adjustID;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("country", country);
        AddMapping("push_notification_token", pushNotificationToken);
        AddMapping("status", status);
        AddMapping("last_active", lastActive);
        AddMapping("player_type", playerType);
        AddMapping("acquisition", acquisition);
        AddMapping("record_analytics", recordAnalytics);
        AddMapping("advertising_id", advertisingID);
        AddMapping("vendor_id", vendorID);
        AddMapping("pristine_player", pristinePlayer);
        AddMapping("facebook_business_token", facebookBusinessToken);
        AddMapping("adjust_id", adjustID);
    }
};

}  // namespace BRServer::Requests
