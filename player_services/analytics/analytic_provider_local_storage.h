#pragma once
// AnalyticProviderLocalStorage: a page store of event tables in saved data
// (bucket "BUCKET_ANALYTICS_PROVIDER_LOCAL_STORAGE"): page i is the compact
// JSON of one table under "item_json" with sub key "i", and "item_count"
// says how many pages there are. Every batch reads and clears the pages;
// a page that does not decode to a non-empty table is skipped.

#include <cstdint>
#include <vector>

#include "player_services/analytics/base_schema.h"

namespace BRCore {
class SaveDataManager;
}

namespace BRAnalytics {

class AnalyticProviderLocalStorage {
public:
    explicit AnalyticProviderLocalStorage(BRCore::SaveDataManager* store) : m_store(store) {}

    // The page count from "item_count" (0 when absent).
    void Initialise();
    void SaveEvents(const std::vector<EventTable>& tables);
    // The stored tables in page order; with `clear` the count drops to 0
    // (the page texts themselves stay until overwritten).
    std::vector<EventTable> GetAllEventsFromStorage(bool clear);
    std::vector<EventTable> GetAllEvents(bool clear) { return GetAllEventsFromStorage(clear); }
    int32_t NumPages() const { return m_numPages; }

private:
    BRCore::SaveDataManager* m_store;
    int32_t m_numPages = 0;
};

}  // namespace BRAnalytics
