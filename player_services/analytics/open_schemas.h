#pragma once
// The open records of the system other than GenericEvent.

#include <cstdint>
#include <string>

#include "core_framework/ui/popup_schema.h"
#include "player_services/analytics/base_schema.h"

namespace BRAnalytics {

// "player_popup": kept open per pop-up by the pop-up base; its pop-up type
// ("app_action_type") is also its join key.
class PlayerPopupSchema final : public OpenSchema, public BRCore::UI::IPopupSchema {
public:
    PlayerPopupSchema();
    explicit PlayerPopupSchema(const std::string& popupType);

    std::string_view EventName() const override { return m_eventName; }
    std::string GetUniqueKeyForJoin() const override;
    void SetPopupType(const std::string& popupType) override;
    void SetCloseType(const std::string& closeType) override;
    bool HasSetCloseType() const;
    bool HasCloseType() const override { return HasSetCloseType(); }
    void SetValue(int32_t value);
    void SetAppActionID(const std::string& id);
};

// "ad_reward_offered": counted up once per rewarded-ad offer and logged at
// the next flush. It carries no join id.
class RewardAdOfferedSchema final : public OpenSchema {
public:
    RewardAdOfferedSchema();
    bool RequiresJoinKey() const override { return false; }
    std::string GetUniqueKeyForJoin() const override;
    int32_t OfferedCount() const;
    void SetOfferedCount(int32_t count);
    void IncreaseOfferedCount() { SetOfferedCount(OfferedCount() + 1); }
};

}  // namespace BRAnalytics
