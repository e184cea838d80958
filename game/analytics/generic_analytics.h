#pragma once
// The game's own analytics events are generic events (BRAnalytics::
// GenericEvent) opened under an integer key through the facade and closed
// by that key. These helpers keep each reporting component to its own
// parameters:
//
//     int key = GameAnalytics::Open("dig");
//     GameAnalytics::Close(key, "dig", [&](BRAnalytics::GenericEvent& e) { e.SetIntParam(0, level); });
//
// Close joins the event under the key (a new one stored there when none is
// open), names it, lets the caller fill it and logs it. Without the
// analytics facade nothing happens (nothing is built either) and Open
// answers -1.

#include <string>
#include <string_view>

#include "engine/core/inplace_function.h"
#include "player_services/analytics/generic_event.h"

namespace OilField::GameAnalytics {

int Open(const std::string& name);
void Close(int key, std::string_view name, engine::InplaceFunction<void(BRAnalytics::GenericEvent&)> fill);

}  // namespace OilField::GameAnalytics
