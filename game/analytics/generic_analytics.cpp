/*
 * Wraps the analytics facade in an open and close pair tied together by an integer key; both look
 * the facade up afresh, so it may be absent for one call and present for the other.
 */
#include "game/analytics/generic_analytics.h"

#include <memory>

#include "core_framework/facades/umbrella.h"

namespace OilField::GameAnalytics {

int Open(const std::string& name) {
    auto* analytics = BRCore::Umbrella::Analytics();
    if (!analytics) return -1;
    return analytics->AddEventWithKey(std::make_shared<BRAnalytics::GenericEvent>(name));
}

void Close(int key, std::string_view name, engine::InplaceFunction<void(BRAnalytics::GenericEvent&)> fill) {
    auto* analytics = BRCore::Umbrella::Analytics();
    if (!analytics) return;
    auto* event = analytics->GetOrJoinEventWithKey<BRAnalytics::GenericEvent>(key);
    if (!event) return;
    event->SetEventName(std::string(name));
    // An empty fill is skipped; the event is still named and closed.
    if (fill) fill(*event);
    analytics->CloseEventWithKey<BRAnalytics::GenericEvent>(key);
}

}  // namespace OilField::GameAnalytics
