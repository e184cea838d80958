/*
 * Drives the player from joystick to physics body through a state machine registered on the first
 * frame. OnUpdate runs the per-frame part, which switches between idle and walking and turns the
 * model, while OnPhysicsStep sets the velocity. Trigger contacts change what the player stands in
 * or carries, and the states read those references on their next step. The intro event leads out
 * of START, and camera focus and truck events arrive through subscriptions held from creation to
 * destruction.
 */
#include "game/player/player.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"
#include "game/events/config_params.h"
#include "game/events/game_tags_layers.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/player_interaction_interface.h"
#include "game/player/character_animator.h"
#include "game/player/player_input.h"
#include "game/resources/character_bag.h"
#include "gameplay_toolkit/input/virtual_joystick.h"

namespace OilField {

namespace {

// The first component of type T on the object or its nearest parent that has one.
template <class T>
std::pair<T*, engine::Component*> FindUp(engine::SceneObject& start) {
    // Walks from the object up to the root. The component is returned beside the interface because
    // a Ref to an interface needs the owning component as well.
    for (engine::Transform* t = &start.GetTransform(); t; t = t->Parent())
        for (auto& c : t->GetObject().Components())
            if (auto* found = dynamic_cast<T*>(c.get())) return {found, c.get()};
    return {nullptr, nullptr};
}

bool OnLayer(const engine::SceneObject& o, std::string_view layer) {
    const int number = engine::Layers::NameToLayer(layer);
    // A negative layer number matches nothing, not even an object that carries the same number.
    return number >= 0 && o.Layer() == number;
}

// Drops the height and restores length 1, so (0.6, -0.8, 0) becomes (1, 0, 0). A vector that
// points straight up or down has no horizontal direction and comes back as practically zero
// instead of being divided by its tiny length.
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return v.SqrLength() > 1e-12f ? v.Normalised() : v;
}

}  // namespace

void PlayerInput::OnCreated() {
    auto* joystick = GetComponent<BRGameplay::VirtualJoystick>();
    if (!joystick) {
        // A stick pushed to its reach steers at full speed.
        joystick = &GetObject().AddComponent<BRGameplay::VirtualJoystick>();
        joystick->SetFactor(1.0f / joystick->FollowDistance());
    }
    m_virtualJoystick = engine::Ref<BRGameplay::VirtualJoystick>(joystick);
}

void PlayerInput::OnFirstFrame() {
    if (auto* joystick = m_virtualJoystick.Get()) joystick->RegisterControllable(this, false);
}

void PlayerInput::ControlChanged(engine::Vector2 offset) {
    // The stick's vertical axis becomes z, the ground's forward axis. Each axis is clamped by
    // itself, so the limits do not cap the length of a diagonal.
    m_input = {std::clamp(offset.x, OFFSET_X_MIN, OFFSET_X_MAX), 0.0f, std::clamp(offset.y, OFFSET_Z_MIN, OFFSET_Z_MAX)};
}

Player::Player() = default;

void Player::SetIntroInitPoint(engine::Transform* point) {
    // A null point clears the reference; the intro then runs on the spot and later visits start
    // where the object was placed.
    m_introInitPoint = point ? engine::Ref<engine::Transform>(point, point->GetObject()) : engine::Ref<engine::Transform>{};
}

void Player::Reflect(engine::Fields& f) {
    CharacterBase::Reflect(f);
    f("m_introInitPoint", m_introInitPoint);
    f("m_introTimer", m_introTimer);
    f("m_despawnParticle", m_despawnParticle);
}

IPlayerInteractionInterface* Player::InteractionArea() const { return m_interactionArea.Get(); }

bool Player::IsUsingInput() const { return m_input && m_input->IsUsingInput(); }

void Player::OnCreated() {
    CharacterBase::OnCreated();
    // The movement settings are read as the player is made, not on its first step.
    ConfigParams::Instance();
    m_input = GetComponent<PlayerInput>();
    // The three handlers capture this, so their tokens are kept for OnDestroyed to remove.
    m_truckToken = GameplayEvents::TruckFullEvent.Add([this] { OnTruckFull(); }, *this);
    m_focusToken = GameplayEvents::FocusCameraTargetEvent.Add(
        [this](engine::Transform*, float before, float after) { OnFocus(before, after); }, *this);
    m_introToken = GameplayEvents::IntroEvent.Add([this] { OnIntroEvent(); }, *this);
}

void Player::OnDestroyed() {
    // Without these removals a later event could call into a destroyed player.
    GameplayEvents::TruckFullEvent.Remove(m_truckToken);
    GameplayEvents::FocusCameraTargetEvent.Remove(m_focusToken);
    GameplayEvents::IntroEvent.Remove(m_introToken);
}

void Player::OnFirstFrame() {
    m_mainCamera = engine::Camera::Main();
    using S = States;
    // All states are registered before START is set at the end, since setting a state relies on
    // its handlers being in place.
    m_stateMachine.RegisterState(S::START, [this] { StartOnEnter(); });
    m_stateMachine.RegisterState(
        S::INTRO,
        [this] {
            m_intoFinished = false;
            m_gameOfficiallyStarted = false;
            m_gameStartMovementTimer = 0;
            if (m_characterAnimator) m_characterAnimator->PlayRun(HasPipeline());
            TogglePipelineHolder(HasPipeline());
            if (auto* camera = CameraController::GetLevelCameraController()) camera->ChangeCamera(VirtualCameraType::FOLLOW);
            struct Run {
                // A static function with parameters is used because a coroutine copies its
                // parameters into its own frame, whereas a lambda's captures stay in the lambda
                // object and could be gone after the first suspension.
                static engine::Routine To(Player* self, engine::Vector3 from, engine::Vector3 to, float time) {
                    float timer = 0;
                    while (timer < time) {
                        timer += self->GetEngine().GetTime().Delta();
                        // The share of the way is capped at 1 so a long frame cannot overshoot.
                        // With a time of 1 and frames of 0.4, t runs 0.4, 0.8, 1. A time of zero
                        // skips the loop and the player lands on the end point at once.
                        const float t = time > 0 ? std::min(1.0f, timer / time) : 1.0f;
                        self->GetTransform().SetPosition(from + (to - from) * t);
                        co_await engine::NextFrame{};
                    }
                    self->GetTransform().SetPosition(to);
                    // Set before the switch to IDLE, since the walking step starts counting toward
                    // the official start only when this flag is true.
                    self->m_intoFinished = true;
                    self->m_stateMachine.SetState(States::IDLE);
                }
            };
            engine::Transform* end = m_introInitPoint.Get();
            const engine::Vector3 from = GetTransform().Position();
            StartRoutine(Run::To(this, from, end ? end->Position() : from, m_introTimer));
        },
        {},
        [this] {
            // Leaving the intro hands the body back to physics and lifts the game-start block. The
            // saved flag makes the next visit take the short path in StartOnEnter and
            // OnIntroEvent.
            SetKinematic(false);
            AllowMovement(BLOCK_GAME_START);
            HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true);
        });
    m_stateMachine.RegisterState(S::IDLE, [this] { IdleOnEnter(); }, [this] { IdleOnUpdate(); });
    m_stateMachine.RegisterState(S::MOVEMENT, [this] { MovementOnEnter(); }, [this] { MovementOnUpdate(); }, {},
                                 [this] { MovementOnFixedUpdate(); });
    m_stateMachine.SetState(S::START);
}

void Player::OnUpdate() { m_stateMachine.Update(); }

void Player::OnPhysicsStep() { m_stateMachine.FixedUpdate(); }

void Player::SetKinematic(bool kinematic) {
    if (m_rigidbody) m_rigidbody->SetKinematic(kinematic);
}

// ---- states ----------------------------------------------------------------------------

void Player::StartOnEnter() {
    CharacterBase::StartOnEnter();
    // The saved flag is read once here, and OnIntroEvent later decides by this copy. On a first
    // visit the body is made kinematic until the intro is over, so physics does not move it while
    // it waits or is moved by script.
    m_introExecuted = HybridSaveManager::GetBool(HybridSaveManager::INTRO_COMPLETED);
    if (!m_introExecuted)
        SetKinematic(true);
    else if (engine::Transform* end = m_introInitPoint.Get())
        GetTransform().SetPosition(end->Position());
}

void Player::OnIntroEvent() {
    if (PlayerHooks::startGame) PlayerHooks::startGame();
    // A returning player skips the run and the game starts officially at once. On this path
    // m_intoFinished stays false, so the walking step does not announce the start a second time.
    // On a first visit the announcement waits until the player has walked for a while.
    if (m_introExecuted) {
        SetKinematic(false);
        AllowMovement(BLOCK_GAME_START);
        m_stateMachine.SetState(States::IDLE);
        OfficialStart();
    } else {
        m_stateMachine.SetState(States::INTRO);
    }
}

void Player::OfficialStart() {
    m_gameOfficiallyStarted = true;
    // The hook replaces the event here, so whatever fills it also takes over announcing the start.
    if (PlayerHooks::sendStartGameEvent)
        PlayerHooks::sendStartGameEvent();
    else
        GameplayEvents::SendGameStartedEvent();
}

void Player::IdleOnEnter() {
    CharacterBase::IdleOnEnter();
    if (IPlayerInteractionInterface* area = m_interactionArea.Get()) area->TryInteract(*this);
}

void Player::IdleOnUpdate() {
    // Both conditions are needed: a stick held during drilling or a camera focus must not start a
    // walk.
    if (IsUsingInput() && CanMove()) {
        m_stateMachine.SetState(States::MOVEMENT);
        return;
    }
    if (IPlayerInteractionInterface* area = m_interactionArea.Get()) area->TryInteract(*this);
}

void Player::MovementOnEnter() {
    CharacterBase::MovementOnEnter();
    if (m_interactionArea)
        if (CharacterBag* bag = GetBag()) bag->StopDeliver();
}

void Player::MovementOnUpdate() {
    // A block that begins in mid-walk ends the walk here as well, and entering IDLE then zeroes
    // the velocity.
    if (!(IsUsingInput() && CanMove())) {
        m_stateMachine.SetState(States::IDLE);
        return;
    }
    engine::Transform* model = m_model.Get();
    if (!model || !m_rigidbody) return;
    engine::Vector3 v = m_rigidbody->Velocity();
    // The model faces the way the body really moves, not where the stick points. Height is removed
    // so that falling does not tilt it, and below a speed of 0.001 the old facing stays, as so
    // short a vector gives no dependable direction.
    v.y = 0;
    if (v.SqrLength() < 0.000001f) return;
    const float speed = ConfigParams::Instance() ? ConfigParams::Instance()->rotationSpeed : 0.0f;
    const engine::Quaternion target = engine::Quaternion::LookRotation(v.Normalised());
    // The largest turn per frame is scaled by the frame time, so the turning rate does not depend
    // on the frame rate.
    model->SetRotation(engine::Quaternion::RotateTowards(model->Rotation(), target, speed * GetEngine().GetTime().Delta()));
}

engine::Vector3 Player::DesiredVelocity(const engine::Vector3& input) const {
    engine::Vector3 right = engine::Vector3::Right(), forward = engine::Vector3::Forward();
    // Flattened camera axes keep a tilted view from slowing the walk or pushing it into the
    // ground. Without a camera the world axes serve.
    if (engine::Camera* camera = m_mainCamera.Get()) {
        right = Flat(camera->GetTransform().Right());
        forward = Flat(camera->GetTransform().Forward());
    }
    const float speed = ConfigParams::Instance() ? ConfigParams::Instance()->movementSpeed : 0.0f;
    // At a movementSpeed of 5, the input (0.6, 0, 0.8) gives 3 to the right and 4 forward, a speed
    // of 5.
    return right * (input.x * speed) + forward * (input.z * speed);
}

engine::Vector3 Player::LeashedVelocity(engine::Vector3 velocity, float stepTime) const {
    IPipelineHandle* hose = m_pipeline.Get();
    if (!hose) return velocity;
    const engine::Vector3 predicted = GetTransform().Position() + velocity * stepTime;
    const engine::Vector3 offset = predicted - hose->OwnerMachinePosition();
    // The check uses the position after this step, and a height difference to the machine counts
    // toward the distance.
    if (offset.Length() <= hose->MaxMovementRadius()) return velocity;
    // The full speed is subtracted along the line from the machine. With the machine at the
    // origin, a radius of 25 and the player at (25, 0, 0), a velocity of (5, 0, 0) becomes zero,
    // while (0, 0, 5) becomes roughly (-5, 0, 5) and curves inward.
    velocity = velocity - offset.Normalised() * velocity.Length();
    velocity.y = 0;
    return velocity;
}

void Player::MovementOnFixedUpdate() {
    // Checked again because a block can be set between the last frame update and this physics
    // step.
    if (!CanMove() || !m_rigidbody) return;
    const float dt = GetEngine().GetTime().FixedDelta();
    const engine::Vector3 input = m_input ? m_input->GetInput() : engine::Vector3{};
    const engine::Vector3 velocity = LeashedVelocity(DesiredVelocity(input), dt);
    if (m_intoFinished && !m_gameOfficiallyStarted) {
        // Only steps spent walking count, and the sum is kept across pauses: two walks of 0.25
        // seconds reach the 0.5 needed.
        m_gameStartMovementTimer += dt;
        if (m_gameStartMovementTimer >= MIN_MOVE_TIME_BEFORE_GAME_START) OfficialStart();
    }
    m_rigidbody->SetVelocity(velocity);
}

// ---- triggers and events ------------------------------------------------------------------

void Player::OnTriggerEnter(engine::Collider& other) {
    CharacterBase::OnTriggerEnter(other);
    engine::SceneObject& o = other.GetObject();
    if (OnLayer(o, GameTagsLayers::LAYER_INTERACTION)) {
        auto [area, owner] = FindUp<IPlayerInteractionInterface>(o);
        if (area) {
            area->OnPlayerEnter();
            m_interactionArea = engine::Ref<IPlayerInteractionInterface>(area, *owner);
        }
    } else if (OnLayer(o, GameTagsLayers::LAYER_PIPELINE)) {
        if (HasPipeline()) return;
        IPipelineHandle* hose = nullptr;
        engine::Component* owner = nullptr;
        // Only the touched object itself is searched, unlike areas and connectors, which may sit
        // on a parent.
        for (auto& c : o.Components())
            if ((hose = dynamic_cast<IPipelineHandle*>(c.get()))) {
                owner = c.get();
                break;
            }
        if (!hose || hose->IsConnected()) return;
        engine::Transform* hold = m_pipelinePoint.Get();
        // Grab may refuse, so the hose is remembered only after it agrees. The reference must then
        // be set before TogglePipelineHolder, which reads the connector type from it.
        if (!hose->Grab(hold ? *hold : GetTransform())) return;
        m_pipeline = engine::Ref<IPipelineHandle>(hose, *owner);
        if (m_characterAnimator) {
            // Animations are otherwise chosen on entering a state, so picking up a hose within a
            // state has to restart the matching one. States other than these two keep their
            // animation.
            if (m_stateMachine.IsState(States::IDLE)) m_characterAnimator->PlayIdle(true);
            if (m_stateMachine.IsState(States::MOVEMENT)) m_characterAnimator->PlayRun(true);
        }
        TogglePipelineHolder(true);
        GameplayEvents::SendMachineConnectorFTUEEvent(MachineType::CENTRAL_OIL_STATION, hose->ConnectorType());
    } else if (OnLayer(o, GameTagsLayers::LAYER_CONNECTOR)) {
        IPipelineHandle* hose = m_pipeline.Get();
        if (!hose) return;
        auto [connector, owner] = FindUp<IPipelineConnector>(o);
        // When the machine refuses the hose, the player goes on carrying it and nothing is
        // recorded.
        if (!connector || !connector->TryConnect(*hose)) return;
        hose->RegisterConnectedToMachineID(connector->ConnectorMachineID());
        // Cleared before the next state entry, which would otherwise show the player still
        // carrying the hose.
        m_pipeline.Reset();
        if (m_characterAnimator) {
            if (m_stateMachine.IsState(States::IDLE)) m_characterAnimator->PlayIdle(false);
            if (m_stateMachine.IsState(States::MOVEMENT)) m_characterAnimator->PlayRun(false);
        }
        TogglePipelineHolder(false);
    }
}

void Player::OnTriggerExit(engine::Collider& other) {
    if (!OnLayer(other.GetObject(), GameTagsLayers::LAYER_INTERACTION)) return;
    if (IPlayerInteractionInterface* area = m_interactionArea.Get()) {
        area->OnPlayerExit();
        m_interactionArea.Reset();
    }
}

engine::Routine Player::FocusBlock(float seconds) {
    // Each focus has its own routine and releases one count. With one of 3 seconds at time 0 and
    // one of 2 seconds at time 2, the count drops at 3 and again at 4, and only then may the
    // player move.
    co_await engine::Seconds{seconds};
    EndFocus();
}

void Player::OnFocus(float delayBefore, float delayAfter) {
    // The release ends with the player: a destroyed player needs none.
    if (!IsActiveAndEnabled()) return;
    BeginFocus();
    StartRoutine(FocusBlock(delayBefore + delayAfter));
}

void Player::OnTruckFull() {
    if (engine::ParticleSystem* particles = m_despawnParticle.Get()) {
        // Detached first because the player's object is destroyed below and would take its
        // children along. The stop action lets the effect remove itself once it has finished.
        particles->GetTransform().SetParent(nullptr, true);
        particles->SetStopAction(engine::ParticleStopAction::DESTROY);
        particles->GetObject().SetActive(true);
        particles->Play();
    }
    if (PlayerHooks::openLevelEndEvent) {
        // The totals are read while the bag still exists, before the player is destroyed.
        CharacterBag* bag = GetBag();
        PlayerHooks::openLevelEndEvent(bag ? bag->GetTotalBagCount(ResourceType::OIL_BARREL) : 0,
                                       bag ? bag->GetTotalBagCount(ResourceType::JERRY_CAN) : 0);
    }
    GetEngine().Destroy(GetObject());
}

}  // namespace OilField
