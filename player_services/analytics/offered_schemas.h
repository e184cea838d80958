/*
 * Declares the event records as typed classes, so a closed record's constructor demands the values
 * it cannot do without and its setters add the rest. Families that share keys keep them in a base
 * with a protected constructor, and a leaf type passes up its fixed event name, some with a
 * location as well. GameOverStatsSchema is the one open record here: it can be created with no
 * values and filled step by step through its setters.
 */
#pragma once
// Records the analytics module offers that nothing in this game sends yet:
// currency transactions, game-over statistics, the tracking prompt's answer,
// model optimisation, notification acceptance, progression, attribution
// conversions, cross-promotion impressions and the advert records. Each
// sets its keys as the catalogue types them; optional texts are left out
// when empty.

#include <cstdint>
#include <optional>
#include <string>

#include "player_services/analytics/base_schema.h"

namespace BRAnalytics {

class CurrencyTransactionSchema final : public ClosedSchema {
public:
    // The numbers are written out, so reordering the names leaves each value as it is.
    // softCurrencyName has no default in the constructor, so a HARD transaction has to pass a
    // string for it too.
    enum class CurrencyType { SOFT = 0, HARD = 1 };
    CurrencyTransactionSchema(CurrencyType type, const std::string& softCurrencyName, int64_t adjustment,
                              int64_t balance, const std::string& context);
};

class GameOverStatsSchema final : public OpenSchema {
public:
    static constexpr const char* EVENT_NAME = "game_over_stats";
    enum class CompletedStatus { SUCCESS = 0, FAILED = 1, RETRY = 2, SKIPPED = 3 };

    GameOverStatsSchema();
    // This is the only place where the level and stage ids and numbers can be given: the setters
    // below cover their context, type, count and score but not these four. A record begun with the
    // default constructor therefore has no setter to add them later.
    GameOverStatsSchema(const std::string& levelId, int32_t levelNumber, const std::string& stageId, int32_t stageNumber);
    // The key is a constant, so it does not tell one record from another: a record for level 3 and
    // one for level 4 both return the same string.
    std::string GetUniqueKeyForJoin() const override { return "BRAnalytics::GameOverStatsSchema"; }

    void SetOutcome(CompletedStatus status);
    void SetStageItem(const std::string& v);
    void SetLevelContext(const std::string& v);
    void SetStageContext(const std::string& v);
    void SetEnvObjectId(const std::string& v);
    void SetEnvObjectType(const std::string& v);
    void SetPlayerObjectId(const std::string& v);
    void SetPlayerObjectType(const std::string& v);
    void SetLevelType(const std::string& v);
    void SetRewardId(const std::string& v);
    void SetRewardType(const std::string& v);
    void SetStageType(const std::string& v);
    void SetPlayerObjectHealth(int32_t v);
    void SetEnvObjectDamage(int32_t v);
    void SetEnvObjectHealth(int32_t v);
    // Damage and health of the environment object can be read back so that a caller can keep a
    // running total in the record itself: read 30, add a hit of 12, set 42.
    int32_t GetEnvObjectDamage() const;
    int32_t GetEnvObjectHealth() const;
    void SetStageCount(int32_t v);
    void SetStageScore(int32_t v);
    void SetPlayerObjectCount(int32_t v);
    void SetEnvObjectCount(int32_t v);
    void SetStagePosition(int32_t v);
    void SetRewardUsed(bool v);
    // Takes 64 bits where the counts and scores take 32, so a duration above 2,147,483,647 arrives
    // whole. Keep callers' variables 64 bits wide as well, or the value narrows before it gets
    // here.
    void SetStageDuration(int64_t v);
    void SetStageProgression(float v);
    void SetStageDistance(float v);
};

class IDFAAnsweredSchema final : public ClosedSchema {
public:
    IDFAAnsweredSchema(bool accepted, const std::string& context);
};

class MLOptimiseSchema final : public ClosedSchema {
public:
    // Four strings in a row: swapping two of them still compiles, so check the order at each call.
    MLOptimiseSchema(const std::string& name, const std::string& value, const std::string& question,
                     const std::string& treatmentGroup);
};

class PlayerNotificationSchema final : public ClosedSchema {
public:
    enum class PushNotificationAcceptance { ACCEPTED = 0, REJECTED = 1 };
    explicit PlayerNotificationSchema(PushNotificationAcceptance acceptance);
};

class ProgressionSchema final : public ClosedSchema {
public:
    explicit ProgressionSchema(const std::string& type);
    void SetDescription(const std::string& v);
    void SetValue(int32_t v);
};

// "appsflyer_conversion" and "tenjin_conversion" share their keys.
class ConversionSchema : public ClosedSchema {
public:
    void SetDescription(const std::string& v);
    void SetValue(int32_t v);
    // Takes a float, unlike SetValue: 4.99 is kept as a fraction here, while SetValue(4.99f)
    // converts to 4 before the call.
    void SetCummulativeValue(float v);

protected:
    // Protected, so a conversion record can only be made through a derived type, which fixes the
    // event name. A further attribution service needs just another small subclass that passes its
    // own name.
    ConversionSchema(std::string name, const std::string& type);
};
class AppsFlyerConversionSchema final : public ConversionSchema {
public:
    explicit AppsFlyerConversionSchema(const std::string& type) : ConversionSchema("appsflyer_conversion", type) {}
};
class TenjinConversionSchema final : public ConversionSchema {
public:
    explicit TenjinConversionSchema(const std::string& type) : ConversionSchema("tenjin_conversion", type) {}
};

class XPromoAdSchema final : public ClosedSchema {
public:
    // Named fields take the place of fifteen positional arguments, many of the same type. The
    // numbers and flags start at 0 and false, so a field the caller forgot looks the same as one
    // set to 0; AdImpressionSchema::Impression uses optionals where that difference matters.
    struct Impression {
        std::string adType, uniqueId, creativeId, targetGameId, campaignId, campaignType, campaignName;
        int32_t impressionIndex = 0, impressionsCount = 0;
        float probability = 0, lifetimeValue = 0, bid = 0, userLifetimeValue = 0;
        bool noFill = false, simulation = false;
    };
    explicit XPromoAdSchema(const Impression& impression);
};

class AdSchema : public ClosedSchema {
public:
    // Each interaction has its own method without arguments, so a caller cannot pass a misspelt or
    // unknown interaction text.
    void SetInteractionClicked();
    void SetInteractionShown();
    void SetInteractionClosed();
    void SetInteractionSkipped();
    void SetInteractionFailed();
    void SetInteractionRewarded();
    void SetBidUSD(float bid);
    void SetAdProvider(const std::string& provider);
    void SetAdUniqueID(const std::string& id);
    void SetSimulated(bool simulated);
    void SetImpressionsCount(int32_t count);

protected:
    AdSchema(std::string name, const std::string& mediator);
};
class AdBannerSchema final : public AdSchema {
public:
    explicit AdBannerSchema(const std::string& mediator) : AdSchema("ad_banner", mediator) {}
};
class AdInterstitialSchema final : public AdSchema {
public:
    // Interstitial and rewarded adverts also need a location, which the banner's constructor does
    // not ask for; the mediator goes to the shared base in all three.
    AdInterstitialSchema(const std::string& mediator, const std::string& location);
};
class AdRewardSchema final : public AdSchema {
public:
    AdRewardSchema(const std::string& mediator, const std::string& location);
};

// Derives from ClosedSchema and not from AdSchema, so it offers no interaction, bid or provider
// setters; the unit format is all a caller supplies.
class AdNoFillSchema final : public ClosedSchema {
public:
    explicit AdNoFillSchema(const std::string& unitFormat);
};

class AdTouchesSchema final : public ClosedSchema {
public:
    AdTouchesSchema(const std::string& adId, const std::string& uniqueId, const std::string& data, int32_t stageIndex,
                    int32_t partitionIndex);
};

class AdImpressionSchema : public ClosedSchema {
public:
    struct Impression {
        std::string appVersion, adUnitId, adUnitName, adUnitFormat, impressionId, currency;
        // Empty means that no revenue is known, which differs from a known revenue of 0.0. The
        // group priority and load time below keep the same distinction, so test has_value() and
        // not the number.
        std::optional<double> publisherRevenue;
        std::string adGroupId, adGroupName, adGroupType;
        std::optional<int32_t> adGroupPriority;
        std::string country, precision, networkName, networkPlacementId, jsonRepresentation, adUniqueId;
        std::optional<int64_t> loadTime;
    };

protected:
    // The impression is taken by const reference and the four derived types differ only in event
    // name, so one filled Impression can serve for the early, loaded, standard and error records
    // of the same advert.
    AdImpressionSchema(std::string name, const Impression& impression);
};
class AdImpressionStandardSchema final : public AdImpressionSchema {
public:
    explicit AdImpressionStandardSchema(const Impression& i) : AdImpressionSchema("ad_impression", i) {}
};
class AdImpressionEarlySchema final : public AdImpressionSchema {
public:
    explicit AdImpressionEarlySchema(const Impression& i) : AdImpressionSchema("ad_impression_early", i) {}
};
class AdImpressionErrorSchema final : public AdImpressionSchema {
public:
    explicit AdImpressionErrorSchema(const Impression& i) : AdImpressionSchema("ad_impression_error", i) {}
};
class AdImpressionLoadedSchema final : public AdImpressionSchema {
public:
    explicit AdImpressionLoadedSchema(const Impression& i) : AdImpressionSchema("ad_impression_loaded", i) {}
};

}  // namespace BRAnalytics
