/*
 * Fills the loading bay from the player's bag and plays the truck's departure once the bay is
 * complete. The truck subscribes to the bay in OnCreated, and OnTruckFull then starts separate
 * routines for the driver, the drive and the fireworks. Only the drive leads to OnTruckOffScreen,
 * which counts the completion and calls the shared stage handler, so the fireworks may still be
 * running when the stage completes.
 */
#include "game/areas/truck.h"

#include <algorithm>
#include <cmath>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/random.h"
#include "game/areas/truck_interaction.h"
#include "game/events/gameplay_events.h"
#include "game/player/character_base.h"
#include "game/resources/character_bag.h"
#include "game/tutorial/truck_ftue_item.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/helpers/list_extensions.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace OilField {

// ---- loading bay --------------------------------------------------------------------

bool TruckInteraction::TryInteract(CharacterBase& player) {
    if (IsInvested()) return false;
    // A player without a bag still counts as an interaction: the tutorial step is hidden and true
    // is returned.
    if (CharacterBag* bag = player.GetBag()) bag->DeliverItems(*this);
    if (TruckFTUEItem* ftue = m_truckFtueItem.Get(); ftue && !ftue->HasCompleteFTUE()) ftue->HideFTUE(false);
    return true;
}

void TruckInteraction::OnAllItemsRecieved() {
    InteractionArea::OnAllItemsRecieved();
    if (engine::SceneObject* display = m_purchaseObjectParent.Get()) display->SetActive(false);
}

void TruckInteraction::SetIsInitialised() {
    InteractionArea::SetIsInitialised();
    StartRoutine(FullAgainNextFrame());
}

engine::Routine TruckInteraction::FullAgainNextFrame() {
    co_await engine::NextFrame{};
    OnAllItemsRecieved();
}

void TruckInteraction::Reflect(engine::Fields& f) {
    InteractionArea::Reflect(f);
    f("m_purchaseObjectParent", m_purchaseObjectParent);
    f("m_truckFtueItem", m_truckFtueItem);
}

// ---- truck --------------------------------------------------------------------------

void Truck::SetParts(TruckInteraction* bay, engine::SceneObject* fakePlayer, float speed) {
    m_truckInteractionArea = bay;
    m_fakePlayerModel = fakePlayer;
    m_movementSpeed = speed;
}

void Truck::OnCreated() {
    if (engine::SceneObject* driver = m_fakePlayerModel.Get()) {
        driver->SetActive(false);
        // The driver has just been switched off, so the search passes true to take in inactive
        // objects.
        m_fakePlayerAnimator = driver->GetComponentInChildren<BRGameplay::AnimatorHelper>(true);
    }
    if (TruckInteraction* bay = m_truckInteractionArea.Get()) {
        engine::Ref<Truck> self = this;
        bay->ListenForBuild([self] {
            if (auto* me = self.Get()) me->OnTruckFull();
        });
    }
}

void Truck::OnTruckFull() {
    if (auto* a = m_truckAnimator.Get()) a->Play(ANIM_ENGINE_LOOP);
    if (auto* smoke = m_particleSmoke.Get()) smoke->Play();
    // Sent before the routines start, so listeners hear of the full truck before the driver
    // appears or the truck moves.
    GameplayEvents::SendTruckFullEvent();
    StartRoutine(ShowDriver());
    StartRoutine(Leave());
    StartRoutine(Fireworks());
}

engine::Routine Truck::ShowDriver() {
    co_await engine::Seconds{FAKE_PLAYER_DELAY};
    if (engine::SceneObject* effect = m_truckFakePlayerParticle.Get()) effect->SetActive(true);
    if (engine::SceneObject* driver = m_fakePlayerModel.Get()) driver->SetActive(true);
    if (auto* a = m_fakePlayerAnimator.Get()) a->Play(ANIM_TRUCKON);
}

engine::Routine Truck::Leave() {
    co_await engine::Seconds{TRUCK_DELAY_TIME};
    m_leaving = true;
    if (auto* a = m_truckAnimator.Get()) a->Play(ANIM_WHEELS_LOOP, {}, 0, false, 0, 1);
    engine::Transform& t = GetTransform();
    const engine::Vector3 start = t.Position();
    const engine::Vector3 target = start + t.Forward() * TRUCK_OFF_SCREEN_DISTANCE;
    // NaN and infinity fail isfinite, zero and negative speeds fail the comparison; a duration of
    // 0 then skips both haptics and movement. At the default speed of 25 the drive takes 50 / 25 =
    // 2 s, so it ends about 4 s after the truck filled.
    const bool canDrive = std::isfinite(m_movementSpeed) && m_movementSpeed > 0;
    const float duration = canDrive ? TRUCK_OFF_SCREEN_DISTANCE / m_movementSpeed : 0.0f;
    for (auto& ref : m_particleFire)
        if (auto* fire = ref.Get()) fire->Play();
    if (duration > 0) {
        // Started as its own routine so that the pulses run beside the move instead of before it.
        StartRoutine(Haptics(duration));
        co_await BRGameplay::RoutineUtils::MoveTo(t, start, target, duration, BRGameplay::BREase::IN_SINE);
    }
    // Puts the truck exactly on the target, also when there was no drive, before completion is
    // reported.
    t.SetPosition(target);
    OnTruckOffScreen();
}

engine::Routine Truck::Haptics(float duration) {
    float timer = 0, pulse = 0;
    while (timer < duration) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::Delta();
        timer += dt;
        pulse += dt;
        // The pulse clock restarts from 0 and drops the excess: with 0.016 s frames the seventh
        // reaches 0.112 and fires, so pulses come 0.112 s apart. A long frame gives one pulse, not
        // several.
        if (pulse > 0.1f) {
            pulse = 0;
            ++m_hapticPulses;
            Brelvo::TriggerHaptics(BRCore::HapticType::HEAVY);
        }
    }
}

engine::Routine Truck::Fireworks() {
    // Shuffles a copy, so the reflected list keeps its own order.
    std::vector<engine::Ref<engine::ParticleSystem>> order = m_particleFireworks;
    BRGameplay::ListExtensions::Shuffle(order);
    for (size_t i = 0; i < order.size(); ++i) {
        // The first effect starts at once and only the later ones wait. Ordering the two limits
        // lets them be entered either way round. With 0.2 and 0.6, four effects have three gaps,
        // spreading the starts over 0.6 to 1.8 s.
        if (i > 0) {
            const float low = std::min(m_particleFireworksMinDelay, m_particleFireworksMaxDelay);
            const float high = std::max(m_particleFireworksMinDelay, m_particleFireworksMaxDelay);
            co_await engine::Seconds{engine::Random::Shared().Range(low, high)};
        }
        if (auto* p = order[i].Get()) p->Play();
    }
}

void Truck::OnTruckOffScreen() {
    ++m_completions;
    if (s_stageComplete) s_stageComplete();
}

// m_fakePlayerAnimator is left out because OnCreated finds it from the driver model.
void Truck::Reflect(engine::Fields& f) {
    f("m_truckAnimator", m_truckAnimator);
    f("m_fakePlayerModel", m_fakePlayerModel);
    f("m_truckInteractionArea", m_truckInteractionArea);
    f("m_truckFakePlayerParticle", m_truckFakePlayerParticle);
    f("m_movementSpeed", m_movementSpeed);
    f("m_particleSmoke", m_particleSmoke);
    f("m_particleFireworks", m_particleFireworks);
    f("m_particleFireworksMinDelay", m_particleFireworksMinDelay);
    f("m_particleFireworksMaxDelay", m_particleFireworksMaxDelay);
    f("m_particleFire", m_particleFire);
}

}  // namespace OilField
