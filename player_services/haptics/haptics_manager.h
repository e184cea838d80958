#pragma once
// HapticsManager: haptic feedback — single pulses, randomly spaced bursts,
// and a selection pulse whenever the player taps a control.
//
//   Trigger(type)     a pulse when there is a back end, it is supported and
//                     the player's switch is on
//   TriggerBurst      `count` pulses, each followed by a wait of interval ×
//                     a uniform number in [0, 1) seconds (real or scaled
//                     time); runs on this component and stops with it
//   Enabled           saved "haptic_enabled" (true when absent), read on
//                     every use; setting it stores it and logs
//                     "player_interaction" (system "Haptics", TOGGLED, 1/0)
//   tap feedback      every frame: when enabled and the pointer went down
//                     this frame on a selectable control not tagged
//                     "DontTriggerHaptic", SELECTION through the facade
//
// The device side is a HapticsBase back end; HapticsAndroid asks the
// player view for the key-press feedback on devices with 1024 MB of memory
// or more (engine::HapticsDevice stands in for the view here).

#include <cstdint>
#include <memory>

#include "core_framework/facades/service_modules.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/routines/routine.h"

namespace engine {
class HapticsDevice;
}

namespace BRHaptics {

class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() const = 0;
    virtual void Trigger(BRCore::HapticType type) = 0;
};

class HapticsAndroid final : public HapticsBase {
public:
    static constexpr int64_t MIN_MEMORY_MB = 1024;
    explicit HapticsAndroid(engine::HapticsDevice& view);
    bool IsSupported() const override;
    // The type is not used: every kind is the key-press feedback.
    void Trigger(BRCore::HapticType type) override;

private:
    engine::HapticsDevice& m_view;
    int32_t m_keyPressConstant;
};

class HapticsManager : public BRCore::BaseBehaviour, public BRCore::IHapticsManager {
public:
    using HapticType = BRCore::HapticType;
    static constexpr const char* DONT_TRIGGER_TAG = "DontTriggerHaptic";

    void Initialise();

    bool GetEnabled() const override;
    void SetEnabled(bool enabled) override;
    bool GetSupported() const override { return m_supported; }
    void Trigger(HapticType type) override;
    void TriggerBurst(int count, float interval, HapticType type, bool useRealTime) override;

    void OnUpdate() override;

private:
    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;

    static engine::Routine PlayBurstSequence(HapticsManager* self, int count, float interval, HapticType type,
                                             bool useRealTime, uint32_t seed);
};

}  // namespace BRHaptics
