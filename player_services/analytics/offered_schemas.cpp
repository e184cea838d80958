/*
 * Builds the records for currency changes, stage results, consent answers, progression,
 * attribution and ads by writing typed parameters into the record's table. Constructors write what
 * a record starts with, and setters add optional details later. A closed record is logged as soon
 * as it is added, so its setters have to run before that; the open stage record can be filled
 * while the stage is played. Texts passed through SetIfNotEmpty are left out when empty, whereas
 * values given straight to SetDictValue are written even when they are empty, 0 or false.
 */
#include "player_services/analytics/offered_schemas.h"

namespace BRAnalytics {

using P = AnalyticParameterTypes;

namespace {
// Texts that are sent only when they say something.
template <class Param> void SetIfNotEmpty(BaseSchema& record, const std::string& value) {
    // An empty text leaves the key untouched instead of storing "", so a missing key means that
    // nothing was known.
    if (!value.empty()) record.SetDictValue<Param>(value);
}
}  // namespace

CurrencyTransactionSchema::CurrencyTransactionSchema(CurrencyType type, const std::string& softCurrencyName,
                                                     int64_t adjustment, int64_t balance, const std::string& context)
    : ClosedSchema("currency_transaction") {
    // A hard currency ignores softCurrencyName, and any type other than HARD is treated as soft.
    // Soft with "gems" gives "soft_currency_gems"; soft with an empty name gives plain
    // "soft_currency".
    std::string currency = type == CurrencyType::HARD ? "hard_currency"
                           : softCurrencyName.empty() ? "soft_currency"
                                                      : "soft_currency_" + softCurrencyName;
    SetDictValue<P::GameCurrencyType>(currency);
    SetDictValue<P::GameCurrencyAdjustment>(adjustment);
    SetDictValue<P::GameCurrencyBalance>(balance);
    // Written even when empty, so the record keeps the same four currency keys whatever the caller
    // passes.
    SetDictValue<P::GameCurrencyContext>(context);
}

// Sets no level or stage keys, unlike the constructor below; a caller that starts here gets a
// record without them.
GameOverStatsSchema::GameOverStatsSchema() : OpenSchema(EVENT_NAME) {}

GameOverStatsSchema::GameOverStatsSchema(const std::string& levelId, int32_t levelNumber, const std::string& stageId,
                                         int32_t stageNumber)
    : OpenSchema(EVENT_NAME) {
    SetIfNotEmpty<P::GameLevelId>(*this, levelId);
    SetIfNotEmpty<P::GameStageId>(*this, stageId);
    // The numbers are written even at 0, while an empty id is left out, so a stage without an id
    // is still identified by its numbers.
    SetDictValue<P::GameLevelValue>(levelNumber);
    SetDictValue<P::GameStageValue>(stageNumber);
}

void GameOverStatsSchema::SetOutcome(CompletedStatus status) {
    // Indexed by the numeric value of CompletedStatus, so the order of the names must follow the
    // enum. The mask keeps the index within the four entries: 2 & 3 is 2, "retry". A fifth name
    // would need a different bound.
    static constexpr const char* names[] = {"success", "failed", "retry", "skipped"};
    SetDictValue<P::GameStageOutcome>(names[static_cast<int>(status) & 3]);
}
// Unlike the two ids in the constructor, the texts in these setters are stored even when empty; a
// caller with nothing to say should not call them.
void GameOverStatsSchema::SetStageItem(const std::string& v) { SetDictValue<P::GameStageItem>(v); }
void GameOverStatsSchema::SetLevelContext(const std::string& v) { SetDictValue<P::GameLevelContext>(v); }
void GameOverStatsSchema::SetStageContext(const std::string& v) { SetDictValue<P::GameStageContext>(v); }
void GameOverStatsSchema::SetEnvObjectId(const std::string& v) { SetDictValue<P::GameStageEnvObjectId>(v); }
void GameOverStatsSchema::SetEnvObjectType(const std::string& v) { SetDictValue<P::GameStageEnvObjectType>(v); }
void GameOverStatsSchema::SetPlayerObjectId(const std::string& v) { SetDictValue<P::GameStagePlayerObjectId>(v); }
void GameOverStatsSchema::SetPlayerObjectType(const std::string& v) { SetDictValue<P::GameStagePlayerObjectType>(v); }
void GameOverStatsSchema::SetLevelType(const std::string& v) { SetDictValue<P::GameLevelType>(v); }
void GameOverStatsSchema::SetRewardId(const std::string& v) { SetDictValue<P::GameStageRewardId>(v); }
void GameOverStatsSchema::SetRewardType(const std::string& v) { SetDictValue<P::GameStageRewardType>(v); }
void GameOverStatsSchema::SetStageType(const std::string& v) { SetDictValue<P::GameStageType>(v); }
void GameOverStatsSchema::SetPlayerObjectHealth(int32_t v) { SetDictValue<P::GameStagePlayerObjectHealth>(v); }
void GameOverStatsSchema::SetEnvObjectDamage(int32_t v) { SetDictValue<P::GameStageEnvObjectDamage>(v); }
void GameOverStatsSchema::SetEnvObjectHealth(int32_t v) { SetDictValue<P::GameStageEnvObjectHealth>(v); }
// Reads back from the record's own table, with the int32_t the setter takes, so a running total
// needs no separate field: after a damage of 10, setting the value read plus 5 stores 15.
int32_t GameOverStatsSchema::GetEnvObjectDamage() const { return GetDictValue<P::GameStageEnvObjectDamage, int32_t>(); }
int32_t GameOverStatsSchema::GetEnvObjectHealth() const { return GetDictValue<P::GameStageEnvObjectHealth, int32_t>(); }
void GameOverStatsSchema::SetStageCount(int32_t v) { SetDictValue<P::GameStageCount>(v); }
void GameOverStatsSchema::SetStageScore(int32_t v) { SetDictValue<P::GameStageScore>(v); }
void GameOverStatsSchema::SetPlayerObjectCount(int32_t v) { SetDictValue<P::GameStagePlayerObjectCount>(v); }
void GameOverStatsSchema::SetEnvObjectCount(int32_t v) { SetDictValue<P::GameStageEnvObjectCount>(v); }
void GameOverStatsSchema::SetStagePosition(int32_t v) { SetDictValue<P::GameStagePosition>(v); }
// Storing false says that the reward was not used; not calling the setter leaves the key out and
// says nothing.
void GameOverStatsSchema::SetRewardUsed(bool v) { SetDictValue<P::GameStageRewardUsed>(v); }
// Takes 64 bits where the counts take 32. The value goes in as passed, with no unit conversion, so
// callers must agree on one unit.
void GameOverStatsSchema::SetStageDuration(int64_t v) { SetDictValue<P::GameStageDuration>(v); }
// Neither scaled nor clamped here; the caller decides the range.
void GameOverStatsSchema::SetStageProgression(float v) { SetDictValue<P::GameStageProgression>(v); }
void GameOverStatsSchema::SetStageDistance(float v) { SetDictValue<P::GameStageDistance>(v); }

// A refusal is recorded as false under the same key rather than by omitting it, so both answers
// produce a complete record.
IDFAAnsweredSchema::IDFAAnsweredSchema(bool accepted, const std::string& context) : ClosedSchema("idfa_answered") {
    SetDictValue<P::AppActionAccepted>(accepted);
    SetDictValue<P::AppActionContext>(context);
}

// The four texts are written even when empty, so an empty treatment group still appears in the
// record.
MLOptimiseSchema::MLOptimiseSchema(const std::string& name, const std::string& value, const std::string& question,
                                   const std::string& treatmentGroup)
    : ClosedSchema("ml_optimise") {
    SetDictValue<P::GameMlName>(name);
    SetDictValue<P::GameMlValue>(value);
    SetDictValue<P::GameMlQuestion>(question);
    SetDictValue<P::GameMlTreatmentGroup>(treatmentGroup);
}

PlayerNotificationSchema::PlayerNotificationSchema(PushNotificationAcceptance acceptance)
    : ClosedSchema("player_notification") {
    // Anything other than ACCEPTED is reported as "rejected". The answer is a text under the
    // context key, not a bool under AppActionAccepted as in the idfa_answered record.
    SetDictValue<P::AppActionContext>(acceptance == PushNotificationAcceptance::ACCEPTED ? "accepted" : "rejected");
}

ProgressionSchema::ProgressionSchema(const std::string& type) : ClosedSchema("progression") {
    SetDictValue<P::AppActionType>(type);
}
// The description goes under the general context key, which the idfa_answered and
// player_notification records also use, so a reader must tell them apart by event name.
void ProgressionSchema::SetDescription(const std::string& v) { SetDictValue<P::AppActionContext>(v); }
void ProgressionSchema::SetValue(int32_t v) { SetDictValue<P::AppActionValue>(v); }

// The caller supplies the event name, so different conversions can share this set of keys under
// separate names.
ConversionSchema::ConversionSchema(std::string name, const std::string& type) : ClosedSchema(std::move(name)) {
    SetDictValue<P::AppAttributionType>(type);
}
void ConversionSchema::SetDescription(const std::string& v) { SetDictValue<P::AppAttributionContext>(v); }
void ConversionSchema::SetValue(int32_t v) { SetDictValue<P::AppAttributionValue>(v); }
// Nothing is added up here: the caller passes the running total itself. For amounts of 3 and then
// 4, the second record would take 4 as its value and 7 here.
void ConversionSchema::SetCummulativeValue(float v) { SetDictValue<P::AppAttributionCummulative>(v); }

// AppAdType carries the ad's own type in this record, whereas AdSchema stores an interaction such
// as "clicked" under the same key.
XPromoAdSchema::XPromoAdSchema(const Impression& i) : ClosedSchema("xpromo_impression") {
    SetIfNotEmpty<P::AppAdType>(*this, i.adType);
    SetIfNotEmpty<P::AppAdUniqueId>(*this, i.uniqueId);
    SetIfNotEmpty<P::AppCreativeId>(*this, i.creativeId);
    SetIfNotEmpty<P::AppCreativeTargetGameId>(*this, i.targetGameId);
    SetIfNotEmpty<P::AppCampaignId>(*this, i.campaignId);
    SetIfNotEmpty<P::AppCampaignType>(*this, i.campaignType);
    SetIfNotEmpty<P::AppCampaignTenjinCampaignName>(*this, i.campaignName);
    // From here on the values are written unconditionally, so an index of 0 or a false flag
    // reaches the record and cannot be told from a field the caller left at such a default.
    SetDictValue<P::AppCampaignImpressionIndex>(i.impressionIndex);
    SetDictValue<P::AppAdImpressionsCount>(i.impressionsCount);
    SetDictValue<P::AppCampaignProbability>(i.probability);
    SetDictValue<P::AppCampaignLtv>(i.lifetimeValue);
    SetDictValue<P::AppCampaignBid>(i.bid);
    SetDictValue<P::AppUserLtv>(i.userLifetimeValue);
    SetDictValue<P::AppAdNoFill>(i.noFill);
    SetDictValue<P::AppAdSimulation>(i.simulation);
}

// Common part of the interstitial and reward records: the derived class gives the event name, and
// the mediator goes under the ad context key.
AdSchema::AdSchema(std::string name, const std::string& mediator) : ClosedSchema(std::move(name)) {
    SetDictValue<P::AppAdContext>(mediator);
}
// The six interaction setters write the same key, so one record reports one interaction; an ad
// that is shown and then clicked needs two records.
void AdSchema::SetInteractionClicked() { SetDictValue<P::AppAdType>("clicked"); }
void AdSchema::SetInteractionShown() { SetDictValue<P::AppAdType>("shown"); }
void AdSchema::SetInteractionClosed() { SetDictValue<P::AppAdType>("closed"); }
void AdSchema::SetInteractionSkipped() { SetDictValue<P::AppAdType>("skipped"); }
void AdSchema::SetInteractionFailed() { SetDictValue<P::AppAdType>("failed"); }
void AdSchema::SetInteractionRewarded() { SetDictValue<P::AppAdType>("rewarded"); }
void AdSchema::SetBidUSD(float bid) { SetDictValue<P::AppAdBid>(bid); }
void AdSchema::SetAdProvider(const std::string& provider) { SetDictValue<P::AppAdProvider>(provider); }
// The only text setter of this class that skips an empty value; an empty provider would be stored.
void AdSchema::SetAdUniqueID(const std::string& id) { SetIfNotEmpty<P::AppAdUniqueId>(*this, id); }
void AdSchema::SetSimulated(bool simulated) { SetDictValue<P::AppAdSimulation>(simulated); }
void AdSchema::SetImpressionsCount(int32_t count) { SetDictValue<P::AppAdImpressionsCount>(count); }

// The base constructor has already written the mediator, so only the location is left to add. The
// reward record has the same keys and differs by its event name alone.
AdInterstitialSchema::AdInterstitialSchema(const std::string& mediator, const std::string& location)
    : AdSchema("ad_interstitial", mediator) {
    SetDictValue<P::AppAdLocation>(location);
}
AdRewardSchema::AdRewardSchema(const std::string& mediator, const std::string& location) : AdSchema("ad_reward", mediator) {
    SetDictValue<P::AppAdLocation>(location);
}

// With an empty format the record gets no key of its own here, and the event name alone reports
// the missing fill.
AdNoFillSchema::AdNoFillSchema(const std::string& unitFormat) : ClosedSchema("no_fill") {
    SetIfNotEmpty<P::AppAdUnitFormat>(*this, unitFormat);
}

AdTouchesSchema::AdTouchesSchema(const std::string& adId, const std::string& uniqueId, const std::string& data,
                                 int32_t stageIndex, int32_t partitionIndex)
    : ClosedSchema("ad_touches") {
    SetIfNotEmpty<P::AppAdId>(*this, adId);
    SetIfNotEmpty<P::AppAdUniqueId>(*this, uniqueId);
    SetIfNotEmpty<P::AppAdData>(*this, data);
    // Both indices are written even at 0, since 0 is a usable index and not a sign of a missing
    // value.
    SetDictValue<P::AppAdStageIndex>(stageIndex);
    SetDictValue<P::AppAdPartitionIndex>(partitionIndex);
}

// The name comes from the caller, so the same impression layout can be logged under more than one
// event.
AdImpressionSchema::AdImpressionSchema(std::string name, const Impression& i) : ClosedSchema(std::move(name)) {
    SetIfNotEmpty<P::AppAdVersion>(*this, i.appVersion);
    SetIfNotEmpty<P::AppAdUnitId>(*this, i.adUnitId);
    SetIfNotEmpty<P::AppAdUnitName>(*this, i.adUnitName);
    SetIfNotEmpty<P::AppAdUnitFormat>(*this, i.adUnitFormat);
    SetIfNotEmpty<P::AppAdImpressionId>(*this, i.impressionId);
    SetIfNotEmpty<P::AppAdCurrency>(*this, i.currency);
    // Revenue, group priority and load time bypass the empty check, so an unknown amount left at 0
    // is sent as 0.
    SetDictValue<P::AppAdPublisherRevenue>(i.publisherRevenue);
    SetIfNotEmpty<P::AppAdGroupId>(*this, i.adGroupId);
    SetIfNotEmpty<P::AppAdGroupName>(*this, i.adGroupName);
    SetIfNotEmpty<P::AppAdGroupType>(*this, i.adGroupType);
    SetDictValue<P::AppAdGroupPriority>(i.adGroupPriority);
    SetIfNotEmpty<P::AppAdCountry>(*this, i.country);
    SetIfNotEmpty<P::AppAdPrecision>(*this, i.precision);
    SetIfNotEmpty<P::AppAdNetworkName>(*this, i.networkName);
    SetIfNotEmpty<P::AppAdNetworkPlacementId>(*this, i.networkPlacementId);
    // Stored as one text value, not as a nested object, so a reader of the event has to decode it
    // a second time.
    SetIfNotEmpty<P::AppAdMopubJson>(*this, i.jsonRepresentation);
    SetIfNotEmpty<P::AppAdUniqueId>(*this, i.adUniqueId);
    SetDictValue<P::AppAdLoadTime>(i.loadTime);
}

}  // namespace BRAnalytics
