/*
 * Keeps one transaction at a time in static fields. Starting it opens a keyed event, updates add
 * to the amount, and completing it writes the amount into that event and closes it. A new start
 * overwrites key and amount, so a running transaction has to be completed first.
 */
#include "game/resources/transaction_analytics.h"

#include <memory>

#include "core_framework/facades/umbrella.h"
#include "game/analytics/generic_analytics.h"
#include "game/events/hybrid_save_manager.h"

namespace OilField {

void TransactionAnalytics::TransactionStarted(ResourceType resourceType, const std::string& machineID,
                                              int totalResourceCost) {
    s_currentTransactionAmount = 0;
    auto event = std::make_shared<BRAnalytics::GenericEvent>(std::string(EVENT_NAME));
    event->SetIntParam(0, HybridSaveManager::CurrentLevel());
    event->SetStringParam(0, std::string(ResourceTypeName(resourceType)));
    event->SetStringParam(1, machineID);
    event->SetIntParam(2, totalResourceCost);
    auto* analytics = BRCore::Umbrella::Analytics();
    s_key = analytics ? analytics->AddEventWithKey(event) : -1;
    s_transactionStarted = true;
}

void TransactionAnalytics::TransactionComplete() {
    if (s_currentTransactionAmount == 0) return;
    // Copied, so the reset below cannot change what the lambda writes.
    const int32_t amount = s_currentTransactionAmount;
    GameAnalytics::Close(s_key, EVENT_NAME, [amount](BRAnalytics::GenericEvent& e) { e.SetIntParam(1, amount); });
    s_currentTransactionAmount = 0;
    s_transactionStarted = false;
}

}  // namespace OilField
