#pragma once
// LogPlayerInteraction: sends the closed "player_interaction" analytics
// record (system, action, value) through the analytics facade, the way the
// settings switches report a change. Without the analytics module nothing
// is sent.

#include <string>
#include <string_view>

#include "core_framework/facades/service_modules.h"

namespace BRServices {

// The action of a switch being flipped.
inline constexpr const char* ACTION_TOGGLED = "TOGGLED";

// The record as sent.
struct PlayerInteractionRecord final : BRCore::IAnalyticsEvent {
    std::string system;
    std::string action;
    int value = 0;
    std::string_view EventName() const override { return "player_interaction"; }
};

void LogPlayerInteraction(const std::string& system, const std::string& action, int value);

}  // namespace BRServices
