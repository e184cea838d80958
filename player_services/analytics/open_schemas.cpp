/*
 * Keeps the values of the open records in their dictionary under typed parameter keys. The join
 * key, the close state and the offer count are read back from there, with no separate fields to
 * keep in step.
 */
#include "player_services/analytics/open_schemas.h"

namespace BRAnalytics {

using P = AnalyticParameterTypes;

PlayerPopupSchema::PlayerPopupSchema() : OpenSchema("player_popup") {}

PlayerPopupSchema::PlayerPopupSchema(const std::string& popupType) : PlayerPopupSchema() { SetPopupType(popupType); }

// Read from the dictionary at each call, so setting another pop-up type later also changes the
// join key.
std::string PlayerPopupSchema::GetUniqueKeyForJoin() const { return GetDictValue<P::AppActionType, std::string>(); }

void PlayerPopupSchema::SetPopupType(const std::string& popupType) { SetDictValue<P::AppActionType>(popupType); }

void PlayerPopupSchema::SetCloseType(const std::string& closeType) { SetDictValue<P::AppActionContext>(closeType); }

bool PlayerPopupSchema::HasSetCloseType() const { return !GetDictValue<P::AppActionContext, std::string>().empty(); }

void PlayerPopupSchema::SetValue(int32_t value) { SetDictValue<P::AppActionValue>(value); }

void PlayerPopupSchema::SetAppActionID(const std::string& id) { SetDictValue<P::AppActionId>(id); }

// Stores 0 at once, so the first IncreaseOfferedCount reads 0 and writes 1.
RewardAdOfferedSchema::RewardAdOfferedSchema() : OpenSchema("ad_reward_offered") { SetOfferedCount(0); }

std::string RewardAdOfferedSchema::GetUniqueKeyForJoin() const { return "BRAnalytics::RewardAdOfferedSchema"; }

int32_t RewardAdOfferedSchema::OfferedCount() const { return GetDictValue<P::AppAdValue, int32_t>(); }

void RewardAdOfferedSchema::SetOfferedCount(int32_t count) { SetDictValue<P::AppAdValue>(count); }

}  // namespace BRAnalytics
