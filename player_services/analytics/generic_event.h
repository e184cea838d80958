#pragma once
// GenericEvent: an open record whose name and parameters are the caller's
// own — up to five ints, texts, floats and bools, under the keys
// "generic_int_0" .. "generic_bool_4". The game opens one under an integer
// key, fills it as the moment goes on and closes it:
//
//     auto e = std::make_shared<BRAnalytics::GenericEvent>();
//     e->SetEventName("dig");
//     int key = analytics->AddEventWithKey(e);
//     ...
//     e->SetIntParam(0, level);
//     analytics->CloseEventWithKey<BRAnalytics::GenericEvent>(key);
//
// Its join key is its name unless set otherwise; a second name keeps the
// first as the join key.

#include <cstdint>
#include <string>

#include "player_services/analytics/base_schema.h"

namespace BRAnalytics {

class GenericEvent : public OpenSchema {
public:
    GenericEvent() = default;
    explicit GenericEvent(std::string name) { SetEventName(std::move(name)); }

    void SetEventName(std::string name);
    void SetUniqueKeyForJoin(std::string key) { m_uniqueKeyForJoin = std::move(key); }
    std::string GetUniqueKeyForJoin() const override { return m_uniqueKeyForJoin; }

    // Index 0..4; any other index is ignored.
    void SetStringParam(int index, const std::string& value);
    void SetIntParam(int index, int32_t value);
    void SetFloatParam(int index, float value);
    void SetBoolParam(int index, bool value);

private:
    std::string m_uniqueKeyForJoin;
};

}  // namespace BRAnalytics
