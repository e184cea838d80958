/*
 * Holds the coin balance in m_money, copies it to the save store and reports changes to analytics
 * and to listeners. Init has to run before any change: until then m_money is 0, and a save would
 * overwrite the stored balance with a figure counted from 0. Each change updates m_money first, so
 * the event and the listeners get the finished balance.
 */
#include "gameplay_toolkit/economy/simple_bank.h"

#include <memory>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "player_services/analytics/generic_event.h"

namespace BRGameplay {

namespace {
constexpr std::string_view MONEY_KEY = BRCore::BucketGameplaySubmodule::SIMPLE_BANK_MONEY;
}

void SimpleBank::Init() {
    m_money = Brelvo::GetLong(MONEY_KEY, 0);
    // Raised on load too, so that displays which subscribed earlier pick up the stored balance.
    SendMoneyValueChanged(m_money);
}

void SimpleBank::Save() const { Brelvo::SetLong(MONEY_KEY, m_money); }

void SimpleBank::AddMoney(int64_t money, std::optional<std::string> context, const std::string& rewardType) {
    m_money += money;
    Save();
    // Zero and negative amounts still change, save and announce the balance; they just skip the
    // event.
    if (money >= 1 && context) SendBankAnalyticsEvent(EARNED_EVENT, money, m_money, *context, rewardType);
    SendMoneyValueChanged(m_money);
}

bool SimpleBank::Purchase(int64_t cost) {
    if (m_money < cost) return false;
    m_money -= cost;
    // The cost goes out negated: paying 30 out of 100 sends -30 with a total of 70.
    SendBankAnalyticsEvent(PURCHASE_EVENT, -cost, m_money);
    Save();
    SendMoneyValueChanged(m_money);
    return true;
}

void SimpleBank::OverrideMoney(int64_t money) {
    m_money = money;
    SendBankAnalyticsEvent(OVERRIDE_EVENT, money, money);
    Save();
    SendMoneyValueChanged(m_money);
}

void SimpleBank::SendBankAnalyticsEvent(const std::string& eventType, int64_t money, int64_t total,
                                        const std::string& context, const std::string& rewardType) {
    auto* analytics = BRCore::Umbrella::Analytics();
    if (!analytics) return;
    auto event = std::make_shared<BRAnalytics::GenericEvent>(eventType);
    // Without a game core the event is still sent, lacking parameters 0 and 1.
    if (auto* gameCore = BRCore::Umbrella::GameCore()) {
        event->SetIntParam(0, gameCore->ProgressManager().GetCurrentLevel());
        event->SetIntParam(1, gameCore->ProgressManager().GetCurrentStage());
    }
    // The event's numbers are 32-bit: the low 32 bits of the amounts.
    event->SetIntParam(2, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(money))));
    event->SetIntParam(3, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(total))));
    if (!context.empty()) event->SetStringParam(0, context);
    if (!rewardType.empty()) event->SetStringParam(1, rewardType);
    int key = analytics->AddEventWithKey(event);
    analytics->CloseEventWithKey<BRAnalytics::GenericEvent>(key);
}

}  // namespace BRGameplay
