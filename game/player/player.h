#pragma once
// Player: the character the user steers. It waits in START until the intro
// event; the first time a level is played it runs to the intro end point
// (INTRO), later visits start there. Then it alternates between IDLE and
// MOVEMENT with the joystick:
//
//   IDLE      velocity zero; standing in an area it calls TryInteract on
//             entering and on every idle frame
//   MOVEMENT  walks by physics (velocity set each physics step, camera
//             relative, movementSpeed from ConfigParams), turns its model
//             toward where it goes (rotationSpeed), stops a running
//             delivery of the back-pack when it starts moving in an area
//
// While it carries a hose it stays within the hose's reach of the hose's
// machine: a step that would leave the reach loses the part of its velocity
// that points away (straight away stands still, sideways bends inward).
//
// Triggers by layer: "Interactable" remembers the area (enter/exit),
// "Pipeline" grabs a hose when none is carried, "Connector" plugs the
// carried hose in, "ResourceItem" picks items up (CharacterBase).
//
// The game manager is reached through PlayerHooks (the game flow fills
// them): starting the game at the intro event, announcing the official
// start, and the level-end analytics when the truck is full. Without them
// the official start still raises GameStarted.

#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "game/player/character_base.h"
#include "gameplay_toolkit/state_machine/state_machine.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace OilField {

class IPlayerInteractionInterface;
class PlayerInput;

struct PlayerHooks {
    static inline std::function<void()> startGame;
    static inline std::function<void()> sendStartGameEvent;
    static inline std::function<void(int oilBarrels, int jerryCans)> openLevelEndEvent;
};

class Player : public CharacterBase {
public:
    enum class States : int32_t { START = 0, INTRO = 1, IDLE = 2, MOVEMENT = 3, COUNT = 4 };
    static constexpr float MIN_MOVE_TIME_BEFORE_GAME_START = 0.5f;

    Player();
    States State() const { return static_cast<States>(m_stateMachine.GetState()); }
    IPlayerInteractionInterface* InteractionArea() const;
    bool IntroExecuted() const { return m_introExecuted; }
    bool GameOfficiallyStarted() const { return m_gameOfficiallyStarted; }
    // The velocity one movement step would set for this input (before the
    // hose's reach), and after the reach.
    engine::Vector3 DesiredVelocity(const engine::Vector3& input) const;
    engine::Vector3 LeashedVelocity(engine::Vector3 velocity, float stepTime) const;
    void SetIntroInitPoint(engine::Transform* point);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnDestroyed() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void StartOnEnter() override;
    void IdleOnEnter() override;
    void IdleOnUpdate() override;
    void MovementOnEnter() override;
    void MovementOnUpdate() override;
    void MovementOnFixedUpdate() override;

private:
    void OnIntroEvent();
    void OnFocus(float delayBefore, float delayAfter);
    void OnTruckFull();
    void OfficialStart();
    void SetKinematic(bool kinematic);
    engine::Routine FocusBlock(float seconds);
    bool IsUsingInput() const;

    BRGameplay::StateMachine m_stateMachine{States::COUNT};
    PlayerInput* m_input = nullptr;
    engine::Ref<IPlayerInteractionInterface> m_interactionArea;
    engine::Ref<engine::Transform> m_introInitPoint;
    float m_introTimer = 1.0f;
    bool m_introExecuted = false;
    engine::Ref<engine::ParticleSystem> m_despawnParticle;
    engine::Ref<engine::Camera> m_mainCamera;
    float m_gameStartMovementTimer = 0;
    bool m_intoFinished = false;
    bool m_gameOfficiallyStarted = false;
    engine::EventToken m_truckToken, m_focusToken, m_introToken;
};

}  // namespace OilField
