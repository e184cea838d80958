/*
 * Writes event tables to numbered pages in saved data and reads them back in the same order, with
 * m_numPages as both the next free page and the read limit. Initialise() must run before
 * SaveEvents(), or numbering starts at 0 over pages already stored.
 */
#include "player_services/analytics/analytic_provider_local_storage.h"

#include <string>

#include "core_framework/json/json.h"
#include "core_framework/json/json_codec.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"

namespace BRAnalytics {

using Bucket = BRCore::BucketAnalyticsProviderLocalStorage;

void AnalyticProviderLocalStorage::Initialise() {
    // A negative stored count is treated as 0.
    m_numPages = m_store ? std::max(0, m_store->GetInt(Bucket::ITEM_COUNT, 0)) : 0;
}

void AnalyticProviderLocalStorage::SaveEvents(const std::vector<EventTable>& tables) {
    if (!m_store) return;
    for (const EventTable& table : tables) {
        std::string text;
        if (BRCore::JsonCodec::AppendCompact(text, BRCore::JsonValue(table)))
            m_store->SetString(Bucket::ITEM_JSON, text, std::to_string(m_numPages));
        ++m_numPages;
    }
    // Stored once per batch, after its pages.
    m_store->SetInt(Bucket::ITEM_COUNT, m_numPages);
}

std::vector<EventTable> AnalyticProviderLocalStorage::GetAllEventsFromStorage(bool clear) {
    std::vector<EventTable> out;
    if (!m_store) return out;
    for (int32_t page = 0; page < m_numPages; ++page) {
        std::string text = m_store->GetString(Bucket::ITEM_JSON, "", std::to_string(page));
        bool ok = false;
        BRCore::JsonValue value = JSON::JsonDecode(std::string_view(text), ok);
        const BRCore::JsonObject* table = value.GetObject();
        // Copied out, because the decoded value lives only for this pass.
        if (ok && table && !table->Empty()) out.push_back(*table);
    }
    if (clear && m_numPages != 0) {
        // Resetting the count makes the next save start again at page 0.
        m_numPages = 0;
        m_store->SetInt(Bucket::ITEM_COUNT, 0);
    }
    return out;
}

}  // namespace BRAnalytics
