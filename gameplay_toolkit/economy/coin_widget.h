#pragma once
// CoinWidget: a label that counts towards the bank's balance. Every
// m_valueDelay seconds of scaled time the shown number moves by the
// remaining distance divided by m_valueInterpSpeed (at least one), so it
// covers a quarter of the way per step by default and always ends exactly
// on the target (0 -> 10 shows 2, 4, 5, 6, 7, 8, 9, 10). A new balance
// during a count restarts it from the previous target. A tally sound plays
// on the sound-effect channel while counting; haptic ticks come every
// m_timeBetweenHaptics seconds when switched on.
//
// ResourcesWidget: the same count for one counter of the ResourcesManager,
// without sounds, shown as prefix + "{0:n0}" + suffix.

#include <cstdint>
#include <string>

#include "core_framework/facades/service_modules.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class TextLabel;
}

namespace BRGameplay {

// One tally step from `follow` towards `value` with a divisor of at least 1.
int64_t TallyStep(int64_t value, int64_t follow, int64_t divisor);

class CoinWidget : public BRCore::BaseBehaviour {
public:
    using HapticType = BRCore::HapticType;
    static constexpr const char* MONEY_FORMAT = "Generic.MoneyFormat";
    static constexpr const char* SOUND_TALLY_UP = "CoinWidgetTallyUp";
    static constexpr const char* SOUND_TALLY_DOWN = "CoinWidgetTallyDown";

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    void SetMoneyText();
    void HandleMoneyEarned(int64_t newAmmount);
    void SetValue(int64_t newValue, bool animate = true);
    void SetMoney();

    int64_t Value() const { return m_value; }
    int64_t FollowValue() const { return m_followValue; }
    void SetLabel(engine::TextLabel* label);

    void Reflect(engine::Fields& fields) override;

private:
    static engine::Routine Tally(CoinWidget* self);

    engine::Ref<engine::TextLabel> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    bool m_hapticsEnabled = false;
    float m_timeBetweenHaptics = 0.2f;
    HapticType m_hapticType = HapticType::LIGHT;
    float m_hapticTimer = 0;
    bool m_localised = false;
    int64_t m_value = 0;
    int64_t m_followValue = 0;
    bool m_audioPlayed = false;
    engine::EventToken m_moneyToken;
    bool m_listening = false;
};

class ResourcesWidget : public BRCore::BaseBehaviour {
public:
    using HapticType = BRCore::HapticType;

    void OnCreated() override;
    void OnDisabled() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    void Init();
    void HandleResourceChanged(const std::string& resource, int64_t newAmmount);
    void SetValue(int64_t newValue, bool animate = true);
    void SetText();

    int64_t FollowValue() const { return m_followValue; }
    void SetLabel(engine::TextLabel* label);
    void SetResource(std::string resource) { m_resource = std::move(resource); }

    void Reflect(engine::Fields& fields) override;

private:
    static engine::Routine Tally(ResourcesWidget* self);

    engine::Ref<engine::TextLabel> m_currentValue;
    std::string m_resource;
    std::string m_resourceSuffix;
    std::string m_resourcePrefix;
    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    bool m_hapticsEnabled = false;
    float m_timeBetweenHaptics = 0.2f;
    HapticType m_hapticType = HapticType::LIGHT;
    float m_hapticTimer = 0;
    int64_t m_value = 0;
    int64_t m_followValue = 0;
    engine::EventToken m_resourceToken;
    bool m_listening = false;
    bool m_created = false;
};

}  // namespace BRGameplay
