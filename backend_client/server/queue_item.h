#pragma once
// QueueItem: one entry of the request queue, with every caller coalesced
// onto it. QueueCallbacks: one caller's callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend_client/server/request.h"
#include "core_framework/json/json_value.h"

namespace BRServer {

class ResponseObjectHandler;
namespace Requests {
class ServerObjectBase;
}

enum class QueueStatus : int {
    NEW_REQUEST = 0,
    IN_PROGRESS = 1,
    CANCELED = 2,
    TIMEOUT = 3,
    ERROR = 4,
    REPEAT = 5,
    FINISHED = 6,
    REFRESH = 7,
};

using FinishedCallback = std::function<void(std::shared_ptr<ResponseObjectHandler>)>;
using ErrorCallback = std::function<void(const BRCore::JsonObject&)>;
using CacheCallback = std::function<void(std::shared_ptr<ResponseObjectHandler>)>;

struct QueueCallbacks {
    std::function<void()> progress;  // never called
    FinishedCallback finished;
    ErrorCallback error;
    CacheCallback cache;
    std::string group;
};

class QueueItem {
public:
    int64_t creationTimeStamp = 0;
    QueueStatus status = QueueStatus::NEW_REQUEST;
    std::string uri;
    Request request;
    std::shared_ptr<Requests::ServerObjectBase> dependantObject;
    float responseTimeout = -1;
    int64_t cacheTimeout = 0;
    std::string cacheKey;
    int32_t numRetries = 0;
    std::vector<QueueCallbacks> callbacks;
    // Real seconds left of a running time-out (< 0: none).
    float timeoutRemaining = -1;

    // An entry in one of these takes no more callers and may be replaced.
    bool IsClosed() const {
        return status == QueueStatus::FINISHED || status == QueueStatus::ERROR || status == QueueStatus::CANCELED ||
               status == QueueStatus::TIMEOUT;
    }
    bool IsDue() const {
        return status == QueueStatus::NEW_REQUEST || status == QueueStatus::REPEAT || status == QueueStatus::REFRESH;
    }
};

}  // namespace BRServer
