#pragma once
// BaseSchema: one analytics event as a record: its name and a table of
// typed parameters, which becomes one JSON object of a delivery batch.
//
// Construction stamps the keys of creation: when the event happened
// ("event_info_created", epoch ms), the device's UTC offset in hours, this
// run's own session number ("app_session_id"), the analytics session id
// ("game_session_id"), the game id "welldriver", the backend's player,
// install and edition ids and the vendor id. A key whose value is unknown
// yet (no backend client, no session before the manager started) is left
// out, not written empty.
//
// Every time a provider takes the table, ApplySpecialParams stamps the keys
// of submission: "event_info_type" (the event name), the player id known
// at that moment and "event_info_submitted".
//
// Parameters are set by catalogue class: SetDictValue<P>(value) stores the
// value only when its type is exactly P's value type (an int handed to a
// 64-bit key, a double to a float key, a null text are dropped silently,
// the rest of the record is unaffected). GetDictValue<P, T>() answers T's
// default for a missing key or another type.
//
// ClosedSchema records are logged as soon as they are added; OpenSchema
// records stay open in the manager until their owner closes them (or the
// next flush) and carry the join id of their join key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "core_framework/facades/service_modules.h"
#include "core_framework/json/json_value.h"
#include "player_services/analytics/analytic_parameter_types.h"

namespace BRAnalytics {

using EventTable = BRCore::JsonObject;

class BaseSchema : public BRCore::IAnalyticsEvent {
public:
    explicit BaseSchema(std::string eventName = {});
    ~BaseSchema() override = default;

    std::string_view EventName() const override { return m_eventName; }

    virtual void ApplySpecialParams();

    // ApplySpecialParams, then the table itself.
    const EventTable& GetDataDictionary();
    // ApplySpecialParams, then a copy of the table (what providers keep).
    EventTable GetDataHastable();
    // ApplySpecialParams, then the table as compact JSON ("" when it cannot be written).
    std::string GetDataDictionaryAsJson();
    // The table as it stands, without stamping anything.
    const EventTable& Table() const { return m_dataDict; }

    template <class P, class T> void SetDictValue(const T& value) {
        using V = typename P::Value;
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<V, std::string> && (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)) {
            if (value) SetEntry(P::Key(), BRCore::JsonValue(std::string(value)));
        } else if constexpr (std::is_same_v<V, std::string> && !std::is_same_v<D, std::nullptr_t> &&
                             std::is_convertible_v<const T&, std::string_view>) {
            SetEntry(P::Key(), BRCore::JsonValue(std::string(std::string_view(value))));
        } else if constexpr (std::is_same_v<D, V>) {
            SetEntry(P::Key(), BRCore::JsonValue(value));
        }
    }
    template <class P, class T> void SetDictValue(const std::optional<T>& value) {
        if (value) SetDictValue<P>(*value);
    }

    template <class P, class T> T GetDictValue() const {
        if constexpr (!std::is_same_v<typename P::Value, T>) {
            return T{};
        } else {
            const BRCore::JsonValue* v = m_dataDict.Find(P::Key());
            if (!v) return T{};
            if constexpr (std::is_same_v<T, std::string>) return v->IsString() ? *v->GetString() : T{};
            else if constexpr (std::is_same_v<T, bool>) return v->IsBool() ? *v->GetBool() : T{};
            else if constexpr (std::is_same_v<T, int32_t>) return v->IsInt() ? v->AsInt() : T{};
            else if constexpr (std::is_same_v<T, int64_t>) return v->IsLong() ? v->AsLong() : T{};
            else if constexpr (std::is_same_v<T, float>) return v->IsFloat() ? v->AsFloat() : T{};
            else if constexpr (std::is_same_v<T, double>) return v->IsDouble() ? v->AsDouble() : T{};
            else return T{};
        }
    }

    // This run's own session number, as "app_session_id" carries it.
    static const std::string& AppSessionNumber();

protected:
    void SetEntry(std::string_view key, BRCore::JsonValue value);

    std::string m_eventName;
    EventTable m_dataDict;
};

class ClosedSchema : public BaseSchema {
public:
    using BaseSchema::BaseSchema;
};

class OpenSchema : public BaseSchema {
public:
    using BaseSchema::BaseSchema;

    virtual bool RequiresJoinKey() const { return true; }
    virtual std::string GetUniqueKeyForJoin() const = 0;

    // A new join id (a random GUID) for this record's join key, replacing
    // the one every record of that key carried so far.
    void SetAsNewInstance();
    void ApplySpecialParams() override;

    // Join key -> join id, shared by every open record and kept for the run.
    static std::unordered_map<std::string, std::string> s_jointKeys;
};

// A random GUID in its 36-character lower-case form.
std::string NewGuid();

}  // namespace BRAnalytics
