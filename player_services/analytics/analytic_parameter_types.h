/*
 * One macro list drives everything here. It is expanded once into a nested class per parameter and
 * once, in Catalogue(), into a table of keys and types, so a new row reaches both without further
 * edits. ValueTypeOf() turns the C++ type written in a row into its run-time tag, and both
 * expansions use it, so class and table agree. Generic parameters follow the same interface but
 * build their key from a type word and an index, and they stay out of the table. The pool behind
 * GetParameterType() is the only state that changes, and it grows as parameter classes are first
 * asked for.
 */
#pragma once
// AnalyticParameterTypes: the catalogue of every analytics parameter, its
// JSON key and its value type. A record sets a parameter by its class
// (BaseSchema::SetDictValue<AnalyticParameterTypes::GameLevelValue>(3)),
// so a key can never be misspelt and a value of the wrong type never
// reaches the table (it is dropped where it is set).
//
// Each class also answers its key and type at run time through the
// BaseParameterType interface; GetParameterType<P>() hands out the one
// instance of P kept in the pool for the whole run.
//
// The generic parameters serve records whose parameters are the caller's
// own: GenericParameter0<int32_t> is "generic_int_0", GenericParameter4<bool>
// "generic_bool_4".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <vector>

namespace BRAnalytics {

// The catalogue: class name, JSON key, value type.
#define BR_ANALYTIC_PARAMETERS(X) \
    X(AppActionContext, "app_action_context", std::string) \
    X(AppActionId, "app_action_id", std::string) \
    X(AppActionType, "app_action_type", std::string) \
    X(AppAdContext, "app_ad_context", std::string) \
    X(AppAdCountry, "app_ad_country", std::string) \
    X(AppAdCurrency, "app_ad_currency", std::string) \
    X(AppAdData, "app_ad_data", std::string) \
    X(AppAdGroupId, "app_ad_group_id", std::string) \
    X(AppAdGroupName, "app_ad_group_name", std::string) \
    X(AppAdGroupType, "app_ad_group_type", std::string) \
    X(AppAdId, "app_ad_id", std::string) \
    X(AppAdImpressionId, "app_ad_impression_id", std::string) \
    X(AppAdLocation, "app_ad_location", std::string) \
    X(AppAdMopubJson, "app_ad_mopub_json", std::string) \
    X(AppAdNetworkName, "app_ad_network_name", std::string) \
    X(AppAdNetworkPlacementId, "app_ad_network_placement_id", std::string) \
    X(AppAdPrecision, "app_ad_precision", std::string) \
    X(AppAdProvider, "app_ad_provider", std::string) \
    X(AppAdType, "app_ad_type", std::string) \
    X(AppAdUniqueId, "app_ad_unique_id", std::string) \
    X(AppAdUnitFormat, "app_ad_unit_format", std::string) \
    X(AppAdUnitId, "app_ad_unit_id", std::string) \
    X(AppAdUnitName, "app_ad_unit_name", std::string) \
    X(AppAdVersion, "app_ad_version", std::string) \
    X(AppAttributionContext, "app_attribution_context", std::string) \
    X(AppAttributionType, "app_attribution_type", std::string) \
    X(AppCampaignId, "app_campaign_id", std::string) \
    X(AppCampaignTenjinCampaignName, "app_campaign_tenjin_campaign_name", std::string) \
    X(AppCampaignType, "app_campaign_type", std::string) \
    X(AppCreativeId, "app_creative_id", std::string) \
    X(AppCreativeTargetGameId, "app_creative_target_game_id", std::string) \
    X(AppInstallId, "app_install_id", std::string) \
    X(AppSessionId, "app_session_id", std::string) \
    X(EventInfoType, "event_info_type", std::string) \
    X(EventJointID, "event_join_id", std::string) \
    X(GameAdvertiserId, "game_advertiser_id", std::string) \
    X(GameAppsflyerId, "game_appsflyer_id", std::string) \
    X(GameBundleName, "bundle_id", std::string) \
    X(GameCurrencyContext, "game_currency_context", std::string) \
    X(GameCurrencyType, "game_currency_type", std::string) \
    X(GameDeviceCountry, "game_device_country", std::string) \
    X(GameDeviceModel, "game_device_model", std::string) \
    X(GameDeviceOs, "game_device_os", std::string) \
    X(GameDevicePlatform, "game_device_platform", std::string) \
    X(GameDeviceProcessorType, "game_device_processor_type", std::string) \
    X(GameDeviceType, "game_device_type", std::string) \
    X(GameDeviceVersion, "game_device_version", std::string) \
    X(GameInfoId, "game_info_id", std::string) \
    X(GameItemContext, "game_item_context", std::string) \
    X(GameItemType, "game_item_type", std::string) \
    X(GameLevelContext, "game_level_context", std::string) \
    X(GameLevelId, "game_level_id", std::string) \
    X(GameLevelType, "game_level_type", std::string) \
    X(GameMlName, "game_ml_name", std::string) \
    X(GameMlQuestion, "game_ml_question", std::string) \
    X(GameMlTreatmentGroup, "game_ml_treatment_group", std::string) \
    X(GameMlValue, "game_ml_value", std::string) \
    X(GamePlayerId, "game_player_id", std::string) \
    X(GameSecretHash, "hash", std::string) \
    X(GameSegmentId, "game_segment_id", std::string) \
    X(GameSessionId, "game_session_id", std::string) \
    X(GameStageContext, "game_stage_context", std::string) \
    X(GameStageEnvObjectId, "game_stage_env_object_id", std::string) \
    X(GameStageEnvObjectType, "game_stage_env_object_type", std::string) \
    X(GameStageId, "game_stage_id", std::string) \
    X(GameStageItem, "game_stage_item", std::string) \
    X(GameStageOutcome, "game_stage_outcome", std::string) \
    X(GameStagePlayerObjectId, "game_stage_player_object_id", std::string) \
    X(GameStagePlayerObjectType, "game_stage_player_object_type", std::string) \
    X(GameStageRewardId, "game_stage_reward_id", std::string) \
    X(GameStageRewardType, "game_stage_reward_type", std::string) \
    X(GameStageType, "game_stage_type", std::string) \
    X(GameVendorId, "game_vendor_id", std::string) \
    X(AppActionValue, "app_action_value", int32_t) \
    X(AppAdGroupPriority, "app_ad_group_priority", int32_t) \
    X(AppAdImpressionsCount, "app_ad_impressions_count", int32_t) \
    X(AppAdPartitionIndex, "app_ad_partition_index", int32_t) \
    X(AppAdStageIndex, "app_ad_stage_index", int32_t) \
    X(AppAdValue, "app_ad_value", int32_t) \
    X(AppAttributionValue, "app_attribution_value", int32_t) \
    X(AppCampaignImpressionIndex, "app_campaign_impression_index", int32_t) \
    X(EventInfoTimezoneOffset, "event_info_timezone_offset", int32_t) \
    X(GameBootCount, "game_boot_count", int32_t) \
    X(GameDeviceScreenHeight, "game_device_screen_height", int32_t) \
    X(GameDeviceScreenWidth, "game_device_screen_width", int32_t) \
    X(GameDeviceSystemMemory, "game_device_system_memory", int32_t) \
    X(GameItemValue, "game_item_value", int32_t) \
    X(GameLevelValue, "game_level_value", int32_t) \
    X(GameStageBalance, "game_stage_balance", int32_t) \
    X(GameStageCount, "game_stage_count", int32_t) \
    X(GameStageEnvObjectCount, "game_stage_env_object_count", int32_t) \
    X(GameStageEnvObjectDamage, "game_stage_env_object_damage", int32_t) \
    X(GameStageEnvObjectHealth, "game_stage_env_object_health", int32_t) \
    X(GameStagePlayerObjectCount, "game_stage_player_object_count", int32_t) \
    X(GameStagePlayerObjectDamage, "game_stage_player_object_damage", int32_t) \
    X(GameStagePlayerObjectHealth, "game_stage_player_object_health", int32_t) \
    X(GameStagePosition, "game_stage_position", int32_t) \
    X(GameStageScore, "game_stage_score", int32_t) \
    X(GameStageValue, "game_stage_value", int32_t) \
    X(AppAdLoadTime, "app_ad_load_time", int64_t) \
    X(AppTransactionId, "app_transaction_id", int64_t) \
    X(EventInfoCreated, "event_info_created", int64_t) \
    X(EventInfoSubmitted, "event_info_submitted", int64_t) \
    X(GameCurrencyAdjustment, "game_currency_adjustment", int64_t) \
    X(GameCurrencyBalance, "game_currency_balance", int64_t) \
    X(GameStageDuration, "game_stage_duration", int64_t) \
    X(AppAdBid, "app_ad_bid_usd", float) \
    X(AppAttributionCummulative, "app_attribution_cummulative", float) \
    X(AppCampaignBid, "app_campaign_bid", float) \
    X(AppCampaignLtv, "app_campaign_ltv", float) \
    X(AppCampaignProbability, "app_campaign_probability", float) \
    X(AppUserLtv, "app_user_ltv", float) \
    X(GameDeviceScreenDpi, "game_device_screen_dpi", float) \
    X(GameDeviceScreenSize, "game_device_screen_size", float) \
    X(GameLoadDuration, "game_load_duration", float) \
    X(GameSettingsDuration, "game_settings_duration", float) \
    X(GameStageDistance, "game_stage_distance", float) \
    X(GameStageProgression, "game_stage_progression", float) \
    X(AppAdPublisherRevenue, "app_ad_publisher_revenue", double) \
    X(AppActionAccepted, "app_action_accepted", bool) \
    X(AppAdNoFill, "app_ad_no_fill", bool) \
    X(AppAdSimulation, "app_ad_simulation", bool) \
    X(GameSettingsReceived, "game_settings_received", bool) \
    X(GameStageRewardUsed, "game_stage_reward_used", bool)

// The run-time tag for a value type. Unknown is what ValueTypeOf() gives for a type it has no
// branch for; no row of the macro list produces it.
enum class AnalyticValueType { String, Int, Long, Float, Double, Bool, Unknown };

// Resolved at compile time by exact type match, with no conversions considered: int64_t gives
// Long, while const char* or uint32_t gives Unknown rather than String or Int. A new value type
// needs an enumerator above and a branch here, or its parameters will report Unknown.
template <class T> constexpr AnalyticValueType ValueTypeOf() {
    if constexpr (std::is_same_v<T, std::string>) return AnalyticValueType::String;
    else if constexpr (std::is_same_v<T, int32_t>) return AnalyticValueType::Int;
    else if constexpr (std::is_same_v<T, int64_t>) return AnalyticValueType::Long;
    else if constexpr (std::is_same_v<T, float>) return AnalyticValueType::Float;
    else if constexpr (std::is_same_v<T, double>) return AnalyticValueType::Double;
    else if constexpr (std::is_same_v<T, bool>) return AnalyticValueType::Bool;
    else return AnalyticValueType::Unknown;
}

// Only a scope for nested types and static members; it has no per-object state, so nothing is
// gained by creating one.
class AnalyticParameterTypes {
public:
    // The run-time view of a parameter, for code that holds one without knowing its class. Name()
    // gives the JSON key, not the class name: for GameBundleName it is "bundle_id".
    class BaseParameterType {
    public:
        // Needed because the pool owns its instances through base pointers and deletes them that
        // way.
        virtual ~BaseParameterType() = default;
        virtual std::string_view Name() const = 0;
        virtual AnalyticValueType Type() const = 0;
    };

    // The pooled instance of parameter class P (made on first use).
    template <class P> static const P& GetParameterType() {
        // The lookup key is the class itself, so two parameters with the same value type still get
        // separate instances. Lookup and insertion take no lock, so calls must come from one
        // thread at a time.
        auto it = s_typesPool.find(typeid(P));
        // P has to be default constructible and derive from BaseParameterType. A map keeps its
        // elements in place when others are added, and the instance sits behind a unique_ptr, so
        // references handed out earlier stay valid as the pool grows.
        if (it == s_typesPool.end()) it = s_typesPool.emplace(typeid(P), std::make_unique<P>()).first;
        // The unchecked downcast is correct because this function is the only writer of the pool
        // and stores a P under typeid(P) and nothing else. Another writer would have to keep that
        // pairing.
        return static_cast<const P&>(*it->second);
    }

    // A parameter whose key and value type are fixed at compile time.
    template <class T> class TypedParameter : public BaseParameterType {
    public:
        using Value = T;
        // Derived from T, so a parameter class never states its tag separately: GameStageDuration
        // is declared with int64_t and therefore answers Long.
        AnalyticValueType Type() const override { return ValueTypeOf<T>(); }
    };

// Makes the class for one row. KEY is usable in constant expressions, Key() gives the same text
// through a static call that GenericParameter also offers, and Name() gives it through the virtual
// interface. The class name and the key text are independent, so the key has to be taken from the
// row and not worked out from the class: AppAdBid has the key "app_ad_bid_usd", and EventJointID
// has "event_join_id".
#define BR_ANALYTIC_PARAMETER_CLASS(ClassName, KeyText, ValueTypeName)                 \
    class ClassName final : public TypedParameter<ValueTypeName> {                      \
    public:                                                                             \
        static constexpr std::string_view KEY = KeyText;                                \
        static std::string_view Key() { return KEY; }                                   \
        std::string_view Name() const override { return KEY; }                         \
    };
    // Expanding inside the class body is what makes each parameter a nested type such as
    // AnalyticParameterTypes::GameLevelValue. A class name used in two rows fails to compile here,
    // but a key text used twice does not, so uniqueness of keys must be kept by hand in the list.
    BR_ANALYTIC_PARAMETERS(BR_ANALYTIC_PARAMETER_CLASS)
#undef BR_ANALYTIC_PARAMETER_CLASS

    // "generic_" + type word + "_" + index.
    template <class T, int Index> class GenericParameter : public TypedParameter<T> {
    public:
        // Matches the five aliases below. An index such as 5 stops the build instead of producing
        // a key outside the range, so a further alias needs this limit raised with it.
        static_assert(Index >= 0 && Index <= 4);
        static std::string_view Key() {
            // Built once per combination of T and Index, on the first call.
            // GenericParameter<float, 2> joins "generic_", "float", "_" and "2" into
            // "generic_float_2".
            static const std::string key = "generic_" + std::string(TypeWord()) + "_" + std::to_string(Index);
            // The returned view points into the static string above, which is why the key must not
            // become an ordinary local: the view would dangle as soon as the call returned.
            return key;
        }
        // Goes through Key(), so the virtual and the static route give the same text.
        std::string_view Name() const override { return Key(); }
        // The word is part of the key that ends up in the record, so changing one renames every
        // generic parameter of that type. It is chosen by exact type, as in ValueTypeOf(), but the
        // words are separate from the enumerator names.
        static constexpr std::string_view TypeWord() {
            if constexpr (std::is_same_v<T, int32_t>) return "int";
            else if constexpr (std::is_same_v<T, std::string>) return "string";
            else if constexpr (std::is_same_v<T, float>) return "float";
            else if constexpr (std::is_same_v<T, bool>) return "bool";
            else return "unkown";
        }
    };
    // The aliases fix the index and leave the value type open, so a slot number can be used with
    // different types without a clash: GenericParameter0<bool> is "generic_bool_0" and
    // GenericParameter0<std::string> is "generic_string_0".
    template <class T> using GenericParameter0 = GenericParameter<T, 0>;
    template <class T> using GenericParameter1 = GenericParameter<T, 1>;
    template <class T> using GenericParameter2 = GenericParameter<T, 2>;
    template <class T> using GenericParameter3 = GenericParameter<T, 3>;
    template <class T> using GenericParameter4 = GenericParameter<T, 4>;

    // Every catalogue key with its type, in catalogue order (not the generic ones).
    struct Entry {
        // Views the string literal from the macro row, so it owns nothing and stays valid for the
        // whole run.
        std::string_view key;
        // Comes from the same ValueTypeOf() call as the class's Type(), so the two cannot disagree
        // for a row.
        AnalyticValueType type;
    };
    // The reference is to one shared constant table; callers may keep it and need not copy it.
    static const std::vector<Entry>& Catalogue();

private:
    // Owns the pooled instances. It is keyed by std::type_index because a bare std::type_info can
    // be neither copied nor ordered, as a map key must be.
    static std::map<std::type_index, std::unique_ptr<BaseParameterType>> s_typesPool;
};

}  // namespace BRAnalytics
