#pragma once
// The backend's events were first named BackendEvents; code written against
// that name keeps building. New code uses ServerEvents.

#include "backend_client/events/server_events.h"

namespace BRServer {

using BackendEvents = ServerEvents;

}  // namespace BRServer
