/*
 * Builds the request for the level records and puts it on a backend client's queue. The overload
 * without a server looks up the run's client and forwards everything to the other one, which fills
 * in the request and passes on the group id and cache time-out from the options. The queue key
 * comes back to the caller through both.
 */
#include "gameplay_toolkit/levels/game_requests.h"

#include "backend_client/server/request.h"
#include "backend_client/server/server.h"
#include "backend_client/startup/backend_startup.h"

namespace BRGameplay::GameRequests {

std::string LevelRequest::GetLevels(const BRServer::Requests::BaseOptions& options,
                                    std::shared_ptr<BRServer::CacheSearchCriteria> cacheSearch,
                                    std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>> helperCacheSearch,
                                    BRServer::ErrorCallback errorCallback, BRServer::FinishedCallback successCallback,
                                    BRServer::CacheCallback cacheCallback) {
    BRServer::Server* server = BRServer::BackendStartup::GetServer();
    // None of the callbacks runs in this case, so the empty key is the caller's only sign that
    // nothing was queued.
    if (!server) return {};
    return GetLevels(*server, options, std::move(cacheSearch), std::move(helperCacheSearch), std::move(errorCallback),
                     std::move(successCallback), std::move(cacheCallback));
}

std::string LevelRequest::GetLevels(BRServer::Server& server, const BRServer::Requests::BaseOptions& options,
                                    std::shared_ptr<BRServer::CacheSearchCriteria> cacheSearch,
                                    std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>> helperCacheSearch,
                                    BRServer::ErrorCallback errorCallback, BRServer::FinishedCallback successCallback,
                                    BRServer::CacheCallback cacheCallback) {
    BRServer::Request r;
    r.method = "GET";
    r.endpoint = ENDPOINT;
    r.cacheToDisk = true;
    r.hitCacheSearch = std::move(cacheSearch);
    r.helperCacheSearch = std::move(helperCacheSearch);
    // The options write their arguments straight into the request, so this has to happen before
    // the request is moved into the queue.
    options.UpdateArgs(r.requestData.args);
    return server.QueueRequest(std::move(r), options.requestGroupId, std::move(errorCallback),
                               std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut, -1);
}

}  // namespace BRGameplay::GameRequests
