#pragma once
// The player handler's analytics records. The backend client's handler
// reports two moments through the hooks of BackendStartup, and this layer
// turns them into closed records on the analytics facade:
//   - logPlayerCreated: the backend registered this install's player ->
//     "player_created" with the player's country, the segment ids held and
//     what the device reports of itself (DeviceOf) plus the attribution
//     library's own id of the install when it has one;
//   - logHashedAdId: the advertising identifier's hash -> "hashed_ad_id".
// Without an analytics manager in the run the hooks log nothing.
//
// RegisterServiceModules installs them on the engine's BackendStartup; the
// hooks are read when start-up makes the player handler, so the order of
// the layers' registrations does not matter.

#include "player_services/analytics/closed_schemas.h"

namespace engine {
class Engine;
}
namespace BRServer {
class BackendStartup;
}

namespace BRAnalytics {

// The device fields of "player_created": model, system and processor from
// the device profile, the screen from the engine's display, the memory as
// the system reports it.
PlayerCreatedSchema::Device DeviceOf(engine::Engine& engine);

// Sets backend.logPlayerCreated and backend.logHashedAdId; `engine` is the
// one whose start-up `backend` belongs to.
void InstallPlayerHandlerRecords(BRServer::BackendStartup& backend, engine::Engine& engine);

}  // namespace BRAnalytics
