/*
 * Stores each logged table first, then passes listeners a reference guaranteed valid only until
 * the next append.
 */
#include "player_services/analytics/debug_provider.h"

namespace BRAnalytics {

engine::Event<const EventTable&> DebugProvider::DebugAnalyticSent;

void DebugProvider::LogEventInternal(BaseSchema& record) {
    m_eventList.push_back(record.GetDataHastable());
    DebugAnalyticSent.Send(m_eventList.back());
}

}  // namespace BRAnalytics
