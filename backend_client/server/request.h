#pragma once
// Request: one backend request as a caller builds it and the queue keeps
// it. RequestData holds its arguments and the time it was made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/json/json_value.h"

namespace BRServer {

class CacheSearchCriteria;

struct RequestData {
    RequestData();
    BRCore::JsonObject args;
    int64_t time = 0;  // epoch ms at construction
    std::string uri;   // the address without query, set at every send
    // Arguments the caller serialised already: the queue key's message and
    // the raw body in place of the payload.
    std::optional<std::string> argsString;
};

struct Request {
    std::string method = "GET";
    std::string endpoint;
    std::string uriObject;
    std::string action;
    // The signature once computed; later sends reuse it.
    std::optional<std::string> requestHash;
    // A full address outside the backend: no authentication, reply not decoded.
    std::string urlOverride;
    int64_t utcOffset = 0;
    RequestData requestData;
    bool saveRequestOnExit = false;
    bool forceDoRequest = false;
    std::optional<BRCore::JsonObject> unAuthPayload;
    std::optional<std::vector<std::string>> cacheObjectIDs;
    bool requireCacheDependencies = true;
    std::shared_ptr<CacheSearchCriteria> hitCacheSearch;
    std::vector<std::shared_ptr<CacheSearchCriteria>> helperCacheSearch;
    bool cacheToDisk = false;
    bool doHeadRequest = false;
    int64_t cachedTimestamp = 0;
    bool retryRequestFromDisk = false;
    bool ignoreFrozenRequestsFlag = false;
};

}  // namespace BRServer
