/*
 * Stamps each new set of request arguments with the current time.
 */
#include "backend_client/server/request.h"

#include "engine/platform/clock.h"

namespace BRServer {

RequestData::RequestData() : time(engine::Clock::NowMs()) {}

}  // namespace BRServer
