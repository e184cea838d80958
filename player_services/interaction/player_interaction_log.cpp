/*
 * Turns a system, an action and a number into one analytics event, copying both strings so callers
 * may pass temporaries.
 */
#include "player_services/interaction/player_interaction_log.h"

#include <memory>

#include "core_framework/facades/umbrella.h"

namespace BRServices {


void LogPlayerInteraction(const std::string& system, const std::string& action, int value) {
    BRCore::Umbrella::AnalyticsAccess* analytics = BRCore::Umbrella::Analytics();
    // Tested first, so no record is built in vain.
    if (!analytics) return;
    auto record = std::make_shared<PlayerInteractionRecord>();
    record->system = system;
    record->action = action;
    record->value = value;
    analytics->AddEvent(std::move(record));
}

}  // namespace BRServices
