#pragma once
// DebugProvider: keeps every event table it was given during the run (never
// cleared) and raises DebugAnalyticSent with each one while somebody listens.

#include <vector>

#include "engine/core/event.h"
#include "player_services/analytics/base_provider.h"

namespace BRAnalytics {

class DebugProvider final : public BaseProvider {
public:
    void LogEventInternal(BaseSchema& record) override;
    const std::vector<EventTable>& EventList() const { return m_eventList; }

    static engine::Event<const EventTable&> DebugAnalyticSent;

private:
    std::vector<EventTable> m_eventList;
};

}  // namespace BRAnalytics
