/*
 * Keeps the local copy of the backend player in step with the backend. Initialise hooks up the
 * listeners and starts a registration or a fetch; the replies to these and to later updates all
 * pass through HandlePlayer, which stores the document and raises the matching event. Storing a
 * player also releases a waiting push token and asks once for the advertising identifier, and
 * either can lead to an update whose reply comes back the same way.
 */
#include "backend_client/player/player_handler.h"

#include <algorithm>
#include <cctype>

#include "backend_client/client_ab/client_ab_test_system.h"
#include "backend_client/events/server_events.h"
#include "backend_client/features/request_builders.h"
#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "core_framework/facades/umbrella.h"
#include "engine/platform/crypto.h"

namespace BRServer::Player {

// The listener captures this handler, so it has to be removed before the handler is gone.
PlayerHandler::~PlayerHandler() { ServerEvents::ExtraData.Remove(m_extraDataToken); }

// Upper-cases first, so "ab-1" and "AB-1" give the same hash. The lambda takes unsigned char
// because toupper is undefined for negative values.
std::string PlayerHandler::HashAdvertisingId(const std::string& identifier) {
    std::string upper = identifier;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return engine::Md5Hex(upper, engine::HexCase::Upper);
}

// Both listeners are set before the first request, so its reply finds them in place. The server
// and the A/B system are kept as plain pointers and must outlive this handler; the creation
// callback also holds the server by reference and stays set after the handler is gone.
void PlayerHandler::Initialise(Server& server, ClientAB::ClientABTestSystem* abSystem, Platform platform) {
    m_server = &server;
    m_abSystem = abSystem;
    m_platform = std::move(platform);
    m_extraDataToken = ServerEvents::ExtraData.Add([this](const BRCore::JsonObject& extra) { UpdatePlayerSegments(extra); });
    // The new player's id and signing key are stored before anyone hears of it.
    Requests::PlayersRequest::SetNewUserCreatedServerCallback([&server](std::shared_ptr<ResponseObjectHandler> view) {
        if (!view) return;
        std::optional<std::string> id = view->GetObjectId();
        if (id && !id->empty()) server.SaveNewPlayerCreatedAuthDetails(*id, view->GetCreationKey());
    });
    if (m_server->GetPlayerID().empty()) Register();
    else Fetch();
}

// AssignGroups saves the groups as it draws them, so they are fixed before the backend has
// answered.
void PlayerHandler::Register() {
    std::optional<BRCore::JsonObject> groups = m_abSystem ? m_abSystem->AssignGroups() : std::nullopt;
    // The reply may come after this handler is destroyed. The weak pointer expires together with
    // m_alive, and the callback checks it before touching the handler.
    std::weak_ptr<char> alive = m_alive;
    Requests::PlayersRequest::CreateUser(
        *m_server, m_platform.locale, m_platform.vendorId, [](const BRCore::JsonObject&) {},
        [this, alive](std::shared_ptr<ResponseObjectHandler> view) {
            if (!alive.expired()) HandlePlayer(std::move(view), true);
        },
        nullptr, groups);
}

void PlayerHandler::Fetch() {
    Requests::PlayersRequest::UsersOptions options;
    options.m_playerIDs = {m_server->GetPlayerID()};
    std::weak_ptr<char> alive = m_alive;
    Requests::PlayersRequest::GetUsers(
        *m_server, m_server->GetPlayerID(), options, [](const BRCore::JsonObject&) {},
        [this, alive](std::shared_ptr<ResponseObjectHandler> view) {
            if (!alive.expired()) HandlePlayer(std::move(view), false);
        },
        nullptr);
}

// A missing view or a reply without a player leaves all state as it was. The player is stored
// before the events go out, so listeners that call GetPlayer see the new document.
void PlayerHandler::HandlePlayer(std::shared_ptr<ResponseObjectHandler> view, bool created) {
    if (!view) return;
    std::shared_ptr<Requests::Player> player = view->GetHitFromIndex<Requests::Player>(0);
    if (!player) return;
    if (created && m_platform.logPlayerCreated) m_platform.logPlayerCreated(*player, m_segmentIDs);
    SetPlayer(player);
    if (created) {
        ServerEvents::SendNewPlayerEvent(player);
        return;
    }
    // Overwritten on each fetch or update reply, so a reply without a record clears the one held
    // before.
    m_consentRecord = view->GetHelperObject<Requests::GDPRConsentRecord>();
    // The consent manager reconciles the device's answer with the backend's
    // record (or with none, which is news too).
    if (auto* gdpr = BRCore::Umbrella::GDPR())
        gdpr->SetConsentRecord(std::dynamic_pointer_cast<const BRCore::ConsentRecordBase>(m_consentRecord));
    ServerEvents::SendGotPlayerEvent(player);
}

// Runs for update replies too, so the steps below must not repeat themselves: the pending token is
// cleared and the identifier flag is set before anything is called.
void PlayerHandler::SetPlayer(std::shared_ptr<Requests::Player> player) {
    if (!player) return;
    m_player = std::move(player);
    if (m_pendingToken) {
        std::string token = *m_pendingToken;
        m_pendingToken.reset();
        // With m_player now set, this compares the token with the player's and sends it only if it
        // differs.
        GotNotificationToken(token);
    }
    if (!m_requestedAdvertisingIDThisBoot) {
        m_requestedAdvertisingIDThisBoot = true;
        if (m_platform.askAdvertisingIdentifier) m_platform.askAdvertisingIdentifier();
    }
}

// Asks again even if this run has asked before, and sets the flag so that a player stored later
// doesn't cause another request.
void PlayerHandler::HandleIDFAReceived(bool) {
    m_requestedAdvertisingIDThisBoot = true;
    if (m_platform.askAdvertisingIdentifier) m_platform.askAdvertisingIdentifier();
}

// An identifier whose hash the player already has is dropped, neither sent nor logged.
void PlayerHandler::GotAdvertisingIdentifier(const std::optional<std::string>& identifier, bool, const std::string&) {
    if (!identifier) return;
    std::string hash = HashAdvertisingId(*identifier);
    if (m_player && m_player->advertisingID == hash) return;
    // True when nothing but zeros and dashes is found, as in "0000-0000", and for an empty text.
    // Such an identifier is logged but not sent to the backend.
    bool zeroed = identifier->find_first_not_of("0-") == std::string::npos;
    if (m_player && !zeroed) SendUpdate("advertising_id", hash);
    if (m_platform.logHashedAdId) m_platform.logHashedAdId(hash);
}

// While no player is held, a newer token replaces the waiting one, so only the last is sent.
void PlayerHandler::GotNotificationToken(const std::string& token) {
    if (!m_player) {
        m_pendingToken = token;
        return;
    }
    if (m_player->pushNotificationToken != token) SendUpdate("push_notification_token", token);
}

// Knows just these two field names. The reply is handled like a fetch, so the stored player takes
// the backend's values and the next comparison uses them.
void PlayerHandler::SendUpdate(const std::string& field, const std::string& value) {
    Requests::PlayersRequest::UpdateOptions options;
    if (field == "advertising_id") options.m_advertisingID = value;
    else if (field == "push_notification_token") options.m_notificationToken = value;
    std::weak_ptr<char> alive = m_alive;
    Requests::PlayersRequest::UpdateUser(
        *m_server, m_server->GetPlayerID(), options, [](const BRCore::JsonObject&) {},
        [this, alive](std::shared_ptr<ResponseObjectHandler> view) {
            if (!alive.expired()) HandlePlayer(std::move(view), false);
        },
        nullptr);
}

// Without a "segment_ids" array the held ids stay; an empty array replaces them with an empty
// list. Entries that aren't strings become empty strings, so the others keep their positions.
void PlayerHandler::UpdatePlayerSegments(const BRCore::JsonObject& extraData) {
    const BRCore::JsonValue* ids = extraData.Find("segment_ids");
    if (!ids || !ids->IsArray()) return;
    std::vector<std::string> out;
    for (const BRCore::JsonValue& id : *ids->GetArray()) out.push_back(id.IsString() ? id.AsString() : std::string{});
    m_segmentIDs = std::move(out);
}

}  // namespace BRServer::Player
