#pragma once
// The store module without a store: its events exist for listeners but
// nothing raises them, and the facade's store calls answer at once.

#include "core_framework/events/hub_event.h"

namespace BRMarket {

class MarketEvents {
public:
    static inline BRCore::HubEvent<MarketEvents> ProductsFetched;
    static inline BRCore::HubEvent<MarketEvents> InventoryItemsFetched;
    static inline BRCore::HubEvent<MarketEvents> InventoryFetched;
    static inline BRCore::HubEvent<MarketEvents> BankFetched;
    static inline BRCore::HubEvent<MarketEvents> CurrencyUpdated;
    static void SendProductsFetchedEvent() { ProductsFetched.Send(); }
    static void SendInventoryItemsFetchedEvent() { InventoryItemsFetched.Send(); }
    static void SendInventoryFetchedEvent() { InventoryFetched.Send(); }
    static void SendBankFetchedEvent() { BankFetched.Send(); }
    static void SendEventCurrencyUpdate() { CurrencyUpdated.Send(); }
};

struct Currencies {
    static constexpr const char* CURRENCY_COINS = "coin";
};

}  // namespace BRMarket
