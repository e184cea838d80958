#pragma once
// TransactionAnalytics: the "resource_transaction" event, which groups
// consecutive pick-ups (counted +1 each) or deliveries (-1 each) of one
// resource type: the level, the type's name, the machine delivered to (""
// for pick-ups), what that machine asks for in all, and the amount.
// Completing a transaction whose amount is 0 leaves it open.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/events/game_types.h"

namespace OilField {

class TransactionAnalytics {
public:
    static constexpr std::string_view EVENT_NAME = "resource_transaction";

    static void TransactionStarted(ResourceType resourceType, const std::string& machineID, int totalResourceCost);
    static void UpdateTransaction(int toAdd) { s_currentTransactionAmount += toAdd; }
    static bool IsMidTransaction() { return s_transactionStarted; }
    static void TransactionComplete();

    static inline int32_t s_currentTransactionAmount = 0;
    static inline int32_t s_key = -1;
    static inline bool s_transactionStarted = false;
};

}  // namespace OilField
