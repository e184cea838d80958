/*
 * Builds the parameter table that every analytics record carries. The constructor stamps what is
 * known at creation, derived records add their own keys, and each getter that hands out the table
 * first runs the virtual ApplySpecialParams, so submission keys are refreshed on each call. Open
 * records extend that step with a join id from a shared map, which links records that have the
 * same join key.
 */
#include "player_services/analytics/base_schema.h"

#include <array>

#include "core_framework/facades/umbrella.h"
#include "core_framework/json/json_codec.h"
#include "core_framework/utilities/time_utils.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/platform/crypto.h"
#include "engine/platform/random.h"
#include "player_services/analytics/analytics_manager.h"

namespace BRAnalytics {

using P = AnalyticParameterTypes;

std::unordered_map<std::string, std::string> OpenSchema::s_jointKeys;

namespace {
constexpr std::string_view GAME_INFO_ID = "welldriver";
}

const std::string& BaseSchema::AppSessionNumber() {
    // One number per run, made from the system's random source so that two
    // runs started in the same millisecond still differ.
    static const std::string number = [] {
        uint64_t n = 0;
        if (auto bytes = engine::SecureRandomBytes(sizeof n)) {
            for (uint8_t b : *bytes) n = (n << 8) | b;
        } else {
            n = static_cast<uint64_t>(BRCore::TimeUtils::GetEpochTimeMills());
        }
        // Dropping the lowest bit by the shift leaves 63 bits, so the signed number cannot be
        // negative: eight bytes of 0xFF become 9223372036854775807.
        return std::to_string(static_cast<int64_t>(n >> 1));
    }();
    return number;
}

BaseSchema::BaseSchema(std::string eventName) : m_eventName(std::move(eventName)) {
    m_dataDict.Reserve(16);
    SetDictValue<P::EventInfoCreated>(BRCore::TimeUtils::GetEpochTimeMills());
    // The cast matters because SetDictValue stores a number only if its type equals the key's
    // value type and drops others without a message.
    SetDictValue<P::EventInfoTimezoneOffset>(static_cast<int32_t>(BRCore::TimeUtils::GetUTCOffsetHours()));
    SetDictValue<P::AppSessionId>(AppSessionNumber());
    // While no session exists the optional is empty and its overload leaves the key out.
    SetDictValue<P::GameSessionId>(AnalyticsManager::SESSION_ID);
    SetDictValue<P::GameInfoId>(GAME_INFO_ID);
    if (auto* server = BRCore::Umbrella::Server(); server && server->Server()) {
        SetDictValue<P::GamePlayerId>(server->GetPlayerID());
        SetDictValue<P::AppInstallId>(server->GetInstallID());
        SetDictValue<P::GameDevicePlatform>(server->GetPlatformID());
    }
    SetDictValue<P::GameVendorId>(BRCore::VendorID::Get());
}

void BaseSchema::SetEntry(std::string_view key, BRCore::JsonValue value) { m_dataDict.Set(std::string(key), std::move(value)); }

void BaseSchema::ApplySpecialParams() {
    SetDictValue<P::EventInfoType>(m_eventName);
    if (auto* server = BRCore::Umbrella::Server(); server && server->Server()) {
        std::string player = server->GetPlayerID();
        // An empty id is not written, so it cannot wipe out a player id stamped earlier.
        if (!player.empty()) SetDictValue<P::GamePlayerId>(player);
    }
    SetDictValue<P::EventInfoSubmitted>(BRCore::TimeUtils::GetEpochTimeMills());
}

// Returns the live table, not a snapshot: the next call that stamps the record changes what this
// reference shows.
const EventTable& BaseSchema::GetDataDictionary() {
    ApplySpecialParams();
    return m_dataDict;
}

EventTable BaseSchema::GetDataHastable() {
    ApplySpecialParams();
    return m_dataDict;
}

std::string BaseSchema::GetDataDictionaryAsJson() {
    ApplySpecialParams();
    std::string out;
    // The text is dropped on failure so that callers never receive half an object.
    if (!BRCore::JsonCodec::AppendCompact(out, BRCore::JsonValue(m_dataDict))) return {};
    return out;
}

std::string NewGuid() {
    std::array<uint8_t, 16> b{};
    if (!engine::SecureRandomFill(b)) {
        // The join id only has to be unique among this player's events.
        static engine::Random fallback(static_cast<uint32_t>(BRCore::TimeUtils::GetEpochTimeMills()));
        for (uint8_t& x : b) x = static_cast<uint8_t>(fallback.NextU32());
    }
    // The masks keep the random low bits and fix the high ones: 0xAB becomes 0x4B here, and 0xFF
    // in byte 8 becomes 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // variant 1
    std::string hex = engine::ToHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

// Changes only the shared map. Records with this key, including ones already open, pick up the new
// id the next time they are stamped.
void OpenSchema::SetAsNewInstance() { s_jointKeys[GetUniqueKeyForJoin()] = NewGuid(); }

void OpenSchema::ApplySpecialParams() {
    BaseSchema::ApplySpecialParams();
    if (!RequiresJoinKey()) return;
    // Uses find so that looking up a key without a join id does not create an empty entry; such a
    // record goes out without the id.
    auto it = s_jointKeys.find(GetUniqueKeyForJoin());
    if (it != s_jointKeys.end() && !it->second.empty()) SetDictValue<P::EventJointID>(it->second);
}

}  // namespace BRAnalytics
