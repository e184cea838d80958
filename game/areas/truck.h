#pragma once
// Truck: ends a stage. Its loading bay (TruckInteraction) takes every item
// the back-pack holds; once its rows are filled the truck starts its
// engine, raises the truck-full event (before the stage is saved
// complete), shows its driver after 1 s, sets off its fireworks, drives 50
// units forward from 2 s on (counted from the same start) with a HEAVY
// haptic pulse about every 0.1 s, and once off screen completes the stage.
//
// A truck whose speed is not above 0 (or not finite) leaves at once
// instead of never: a stage must always be able to complete.
// Destroying the truck stops all of its timed steps.
//
// Completing the stage goes through StageCompleteHandler (the game
// manager sets it; until it does the truck only reports it).

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class ParticleSystem;
}
namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class TruckInteraction;

class Truck : public engine::Component {
public:
    static constexpr const char* ANIM_ENGINE_LOOP = "Engine-loop";
    static constexpr const char* ANIM_WHEELS_LOOP = "Wheels-loop";
    static constexpr const char* ANIM_TRUCKON = "TruckOn";
    static constexpr const char* ANIM_TRUCKOFF = "TruckOff";
    static constexpr const char* ANIM_NONE = "None";
    static constexpr float FAKE_PLAYER_DELAY = 1.0f;
    static constexpr float TRUCK_DELAY_TIME = 2.0f;
    static constexpr float TRUCK_OFF_SCREEN_DISTANCE = 50.0f;

    static void SetStageCompleteHandler(std::function<void()> handler) { s_stageComplete = std::move(handler); }

    void OnTruckFull();
    void OnTruckOffScreen();

    bool IsLeaving() const { return m_leaving; }
    int HapticPulses() const { return m_hapticPulses; }
    int StageCompletions() const { return m_completions; }
    engine::SceneObject* FakePlayer() const { return m_fakePlayerModel.Get(); }

    void SetParts(TruckInteraction* bay, engine::SceneObject* fakePlayer, float speed);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;

private:
    engine::Routine ShowDriver();
    engine::Routine Leave();
    engine::Routine Fireworks();
    engine::Routine Haptics(float duration);

    engine::Ref<BRGameplay::AnimatorHelper> m_truckAnimator;
    engine::Ref<engine::SceneObject> m_fakePlayerModel;
    engine::Ref<TruckInteraction> m_truckInteractionArea;
    engine::Ref<engine::SceneObject> m_truckFakePlayerParticle;
    engine::Ref<BRGameplay::AnimatorHelper> m_fakePlayerAnimator;
    float m_movementSpeed = 25;
    engine::Ref<engine::ParticleSystem> m_particleSmoke;
    std::vector<engine::Ref<engine::ParticleSystem>> m_particleFireworks;
    float m_particleFireworksMinDelay = 0.2f;
    float m_particleFireworksMaxDelay = 0.6f;
    std::vector<engine::Ref<engine::ParticleSystem>> m_particleFire;
    bool m_leaving = false;
    int m_hapticPulses = 0;
    int m_completions = 0;

    static inline std::function<void()> s_stageComplete;
};

}  // namespace OilField
