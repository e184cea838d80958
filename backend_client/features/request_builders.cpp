/*
 * Turns typed options into queued backend requests. Each builder fills a Request, lets the options
 * write their arguments into it where it takes options, and hands it with the caller's callbacks
 * to Server::QueueRequest, whose string it returns. Derived options call BaseOptions::UpdateArgs
 * first and then add their own keys. Player creation differs: it sends a separate payload and runs
 * a process-wide callback ahead of the caller's.
 */
#include "backend_client/features/request_builders.h"

#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"

namespace BRServer::Requests {

namespace {

// Holds the one callback shared by all player creations; being a function-local static, it is
// built on first use and starts empty.
FinishedCallback& NewUserCallback() {
    static FinishedCallback callback;
    return callback;
}

}  // namespace

// A negative size means "not set" and is left out, while 0 is sent. The optional texts are sent
// whenever they hold a value, even an empty one.
void BaseOptions::UpdateArgs(BRCore::JsonObject& args) const {
    args.Set("limit", limit);
    if (hitsSize >= 0) args.Set("hits_size", hitsSize);
    if (orderSize >= 0) args.Set("order_size", orderSize);
    if (sortBy) args.Set("sort_by", *sortBy);
    if (filterBy) args.Set("filter_by", *filterBy);
    if (queryText) args.Set("query_text", *queryText);
}

// The "player_ids" key is sent even when the list is empty.
void PlayersRequest::UsersOptions::UpdateArgs(BRCore::JsonObject& args) const {
    BaseOptions::UpdateArgs(args);
    BRCore::JsonArray ids;
    for (const std::string& id : m_playerIDs) ids.push_back(BRCore::JsonValue(id));
    args.Set("player_ids", std::move(ids));
}

// Empty fields are left out, so an update touches just what the caller filled in and can't be used
// to blank a field.
void PlayersRequest::UpdateOptions::UpdateArgs(BRCore::JsonObject& args) const {
    BaseOptions::UpdateArgs(args);
    // The table points at the members instead of copying them; it lives only for this call.
    const std::pair<const char*, const std::string*> fields[] = {
        {"country", &m_countryCode},
        {"facebook_auth_code", &m_facebookAuthCode},
        {"facebook_id", &m_facebookID},
        {"facebook_business_token", &m_facebookBusinessToken},
        {"name", &m_name},
        {"push_notification_token", &m_notificationToken},
        {"advertising_id", &m_advertisingID},
        {"vendor_id", &m_vendorID},
        {"adjust_id", &m_adjustID},
    };
    for (const auto& [key, value] : fields)
        if (!value->empty()) args.Set(key, *value);
}

// Replaces the callback set before; an empty one switches the step off.
void PlayersRequest::SetNewUserCreatedServerCallback(FinishedCallback callback) {
    NewUserCallback() = std::move(callback);
}

std::string PlayersRequest::CreateUser(Server& server, const std::string& locale, const std::string& vendorId,
                                       ErrorCallback error, FinishedCallback success, CacheCallback cache,
                                       const std::optional<BRCore::JsonObject>& abGroups) {
    Request r;
    r.method = "POST";
    r.endpoint = "users";
    r.forceDoRequest = true;
    // These values travel in unAuthPayload, not in requestData.args, so the common arguments such
    // as "limit" are not added here.
    BRCore::JsonObject extra;
    extra.Set("locale", locale);
    if (abGroups) extra.Set("client_ab_groups", *abGroups);
    extra.Set("vendor_id", vendorId);
    r.unAuthPayload = std::move(extra);
    // The shared callback is looked up when the reply arrives, not when the request is queued, so
    // one set in between still runs. It goes first so that its work, such as storing the new
    // player's id, is done before the caller's handler acts on the player.
    FinishedCallback wrapped = [success = std::move(success)](std::shared_ptr<ResponseObjectHandler> view) {
        if (NewUserCallback()) NewUserCallback()(view);
        if (success) success(view);
    };
    return server.QueueRequest(std::move(r), "", std::move(error), std::move(wrapped), std::move(cache), 0, -1);
}

// The method is left at the Request default. The id goes into the path, and the list in the
// options is sent as an argument besides.
std::string PlayersRequest::GetUsers(Server& server, const std::string& playerId, const UsersOptions& options,
                                     ErrorCallback error, FinishedCallback success, CacheCallback cache) {
    Request r;
    r.endpoint = "users";
    r.uriObject = playerId;
    r.cacheToDisk = false;
    r.ignoreFrozenRequestsFlag = true;
    options.UpdateArgs(r.requestData.args);
    return server.QueueRequest(std::move(r), options.requestGroupId, std::move(error), std::move(success),
                               std::move(cache), options.cacheTimeOut, -1);
}

// Unlike GetUsers this doesn't set ignoreFrozenRequestsFlag. The common arguments go along with
// the changed fields, so "limit" and "sort_by" are part of the update too.
std::string PlayersRequest::UpdateUser(Server& server, const std::string& playerId, const UpdateOptions& options,
                                       ErrorCallback error, FinishedCallback success, CacheCallback cache) {
    Request r;
    r.method = "PUT";
    r.endpoint = "users";
    r.uriObject = playerId;
    r.cacheToDisk = false;
    options.UpdateArgs(r.requestData.args);
    return server.QueueRequest(std::move(r), options.requestGroupId, std::move(error), std::move(success),
                               std::move(cache), options.cacheTimeOut, -1);
}

std::string GameSettingsRequest::RequestGameSettings(Server& server, const BaseOptions& options, ErrorCallback error,
                                                     FinishedCallback success, CacheCallback cache) {
    Request r;
    r.endpoint = "games-settings";
    r.cacheToDisk = true;
    // Names the document under which the reply is cached, so it has to stay the same between runs
    // for a cached copy to be found.
    r.cacheObjectIDs = std::vector<std::string>{"settings"};
    options.UpdateArgs(r.requestData.args);
    return server.QueueRequest(std::move(r), options.requestGroupId, std::move(error), std::move(success),
                               std::move(cache), options.cacheTimeOut, -1);
}

// Null elements are skipped; the list itself is sent even if nothing is left in it.
void GDPR::GDPROptions::UpdateArgs(BRCore::JsonObject& args) const {
    BaseOptions::UpdateArgs(args);
    BRCore::JsonArray list;
    for (const auto& element : m_consentList)
        if (element) list.push_back(BRCore::JsonValue(element->GenerateHashTable(true)));
    args.Set("consent_list", std::move(list));
}

// The request group and cache timeout in the options are not used here: the request is queued with
// an empty group and a timeout of 0.
std::string GDPR::Update(Server& server, const GDPROptions& options, ErrorCallback error, FinishedCallback success,
                         CacheCallback cache) {
    Request r;
    r.method = "PUT";
    r.endpoint = "gdpr";
    r.uriObject = "consent";
    r.retryRequestFromDisk = true;
    r.ignoreFrozenRequestsFlag = true;
    options.UpdateArgs(r.requestData.args);
    return server.QueueRequest(std::move(r), "", std::move(error), std::move(success), std::move(cache), 0, -1);
}

// Builds a consent list with a single element, where the version serves as the consent id. A
// refusal is sent as well, as "refused". The callbacks do nothing, so the caller learns no outcome
// from here; the request is marked to be retried from disk instead.
std::string GDPRServer::UpdateGDPRAgreed(const std::string& version, bool agreed, int64_t deviceTimeMs) {
    auto element = std::make_shared<GDPRConsentRecord::Element>();
    element->consentID = version;
    element->status = agreed ? "consented" : "refused";
    element->deviceTime = deviceTimeMs;
    GDPR::GDPROptions options;
    options.m_consentList.push_back(element);
    return GDPR::Update(m_server, options, [](const BRCore::JsonObject&) {}, [](std::shared_ptr<ResponseObjectHandler>) {},
                        nullptr);
}

}  // namespace BRServer::Requests
