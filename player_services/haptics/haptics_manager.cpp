/*
 * Plays the device's key-press feedback behind a support check and the player's saved switch.
 * Initialise has to run first: until it has built the back end, Trigger does nothing. Bursts pass
 * through this object's own Trigger, while the per-frame tap check goes out through the facade.
 */
#include "player_services/haptics/haptics_manager.h"

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/haptics_device.h"
#include "engine/platform/random.h"
#include "engine/ui/event_system.h"
#include "player_services/interaction/player_interaction_log.h"

namespace BRHaptics {

HapticsAndroid::HapticsAndroid(engine::HapticsDevice& view)
    : m_view(view), m_keyPressConstant(engine::HapticsDevice::VIRTUAL_KEY) {}

bool HapticsAndroid::IsSupported() const { return m_view.SystemMemoryMB() >= MIN_MEMORY_MB; }

// The result is dropped, so a pulse the device refuses looks the same to the caller as one it
// played.
void HapticsAndroid::Trigger(BRCore::HapticType) { (void)m_view.PerformHapticFeedback(m_keyPressConstant); }

void HapticsManager::Initialise() {
    m_haptics = std::make_unique<HapticsAndroid>(GetEngine().GetSubsystem<engine::HapticsDevice>());
    // Asked once and kept; GetSupported() and Trigger() use this answer from then on.
    m_supported = m_haptics->IsSupported();
}

bool HapticsManager::GetEnabled() const {
    auto* core = BRCore::Umbrella::Core();
    return core ? core->GetBool(BRCore::BucketHaptic::HAPTIC_ENABLED, true) : true;
}

void HapticsManager::SetEnabled(bool enabled) {
    // Without the core nothing is stored, yet the toggle is still logged.
    if (auto* core = BRCore::Umbrella::Core()) core->SetBool(BRCore::BucketHaptic::HAPTIC_ENABLED, enabled);
    BRServices::LogPlayerInteraction("Haptics", BRServices::ACTION_TOGGLED, enabled ? 1 : 0);
}

void HapticsManager::Trigger(HapticType type) {
    if (m_haptics && m_supported && GetEnabled()) m_haptics->Trigger(type);
}

void HapticsManager::TriggerBurst(int count, float interval, HapticType type, bool useRealTime) {
    // Each burst has a generator of its own, seeded from the shared one so a
    // seeded run repeats its bursts.
    StartRoutine(PlayBurstSequence(this, count, interval, type, useRealTime, engine::Random::Shared().NextU32()));
}

// The arguments are taken by value, since the routine's frame outlives the call that made it.
engine::Routine HapticsManager::PlayBurstSequence(HapticsManager* self, int count, float interval, HapticType type,
                                                  bool useRealTime, uint32_t seed) {
    engine::Random random(seed);
    for (int i = 0; i < count; ++i) {
        // Trigger reads the switch again for each pulse, so turning haptics off mid-burst silences
        // the rest while the waits run on.
        self->Trigger(type);
        // [0, 1): the top of Value()'s closed range is left out.
        float r = random.Value();
        if (r >= 1.0f) r = 0.0f;
        // With interval 0.2, r = 0.5 waits 0.1 seconds and r = 0 asks for no wait.
        const float wait = interval * r;
        if (useRealTime) co_await engine::RealSeconds{wait};
        else co_await engine::Seconds{wait};
    }
}

void HapticsManager::OnUpdate() {
    if (!GetEnabled()) return;
    engine::Engine& engine = GetEngine();
    if (!engine.GetSubsystem<engine::PointerInput>().GetPointerDown(0)) return;
    const engine::EventSystem& events = engine.GetSubsystem<engine::EventSystem>();
    engine::SceneObject* selected = events.CurrentSelected();
    // The null test comes first because CompareTag is called on the object.
    if (!selected || !events.IsCurrentSelectedSelectable() || selected->CompareTag(DONT_TRIGGER_TAG)) return;
    if (auto* haptics = BRCore::Umbrella::Haptics()) haptics->Trigger(HapticType::SELECTION);
}

}  // namespace BRHaptics
