#pragma once
// SimpleBank: the wallet of one 64-bit coin balance, saved as
// "simple_bank_money" in the toolkit bucket through the facade at every
// change (the bucket reaches the device at the store's next save; the bank
// never forces one). One instance serves the run and is kept across scene
// loads; it reads the saved balance once, in Init.
//
// Every change raises the static MoneyValueChanged last, with the new
// balance. Purchase refuses a cost above the balance and then changes,
// saves and sends nothing. AddMoney saves before it sends "currency_earned"
// (only for an amount of at least 1 and a context); Purchase and
// OverrideMoney send "purchase" / "override" before they save. The amounts
// reach analytics as their low 32 bits.

#include <cstdint>
#include <optional>
#include <string>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"

namespace BRGameplay {

class SimpleBank : public BRCore::SceneSingleton<SimpleBank> {
public:
    using LongDelegate = engine::Event<int64_t>;

    static constexpr const char* EARNED_EVENT = "currency_earned";
    static constexpr const char* PURCHASE_EVENT = "purchase";
    static constexpr const char* OVERRIDE_EVENT = "override";

    static inline LongDelegate MoneyValueChanged;

    void Init() override;

    int64_t Money() const { return m_money; }
    // A context of nullopt sends no event.
    void AddMoney(int64_t money, std::optional<std::string> context = std::string("none"),
                  const std::string& rewardType = "collect");
    bool Purchase(int64_t cost);
    void OverrideMoney(int64_t money);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

    static void SendMoneyValueChanged(int64_t newValue) { MoneyValueChanged.Send(newValue); }
    static void SendBankAnalyticsEvent(const std::string& eventType, int64_t money, int64_t total,
                                       const std::string& context = "", const std::string& rewardType = "");

private:
    void Save() const;

    int64_t m_money = 0;
};

}  // namespace BRGameplay
