/*
 * Holds the behaviour shared by characters: state entries that pick the right animation and hose
 * model, item pick-up on touch, and the drilling routine. Which animation and model appear follows
 * from m_pipeline, so a derived class has to update that reference before it calls the entries or
 * TogglePipelineHolder. Drilling runs over many frames and keeps its own movement block from start
 * to finish, so steering and the scripted moves do not compete.
 */
#include "game/player/character_base.h"

#include <memory>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/camera/camera_controller.h"
#include "game/events/game_tags_layers.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/player/character_animator.h"
#include "game/resources/character_bag.h"
#include "game/resources/resource_item.h"
#include "gameplay_toolkit/tweens/auto_extensions.h"

namespace OilField {

void CharacterBase::Reflect(engine::Fields& f) {
    f("m_model", m_model);
    f("m_bag", m_bag);
    HybridSaveManager::ReflectSaveId(f, "m_playerSavingID", m_playerSavingID);
    f("m_pipelinePoint", m_pipelinePoint);
    f("m_pipelineOil", m_pipelineOil);
    f("m_pipelineElectric", m_pipelineElectric);
    f("m_textBubbleBag", m_textBubbleBag);
}

CharacterBag* CharacterBase::GetBag() const { return m_bag.Get(); }

void CharacterBase::OnCreated() {
    m_characterAnimator = GetComponentInChildren<CharacterAnimator>(true);
    m_rigidbody = GetComponent<engine::Rigidbody>();
    // The bag restores its contents once it knows whose they are.
    if (CharacterBag* bag = GetBag()) bag->Config(m_playerSavingID);
}

// Without a pipe both carried models are hidden. With one, only the model matching the hose's
// connector type is switched on and the other is left as it was, so a change of hose needs a call
// with false in between.
void CharacterBase::TogglePipelineHolder(bool hasPipe) {
    engine::SceneObject* oil = m_pipelineOil.Get();
    engine::SceneObject* electric = m_pipelineElectric.Get();
    if (!hasPipe) {
        if (oil) oil->SetActive(false);
        if (electric) electric->SetActive(false);
        return;
    }
    IPipelineHandle* hose = m_pipeline.Get();
    if (!hose) return;
    if (hose->ConnectorType() == PipelineConnectorType::OIL && oil) oil->SetActive(true);
    if (hose->ConnectorType() == PipelineConnectorType::WIND_MILL && electric) electric->SetActive(true);
}

void CharacterBase::StartOnEnter() {
    if (m_characterAnimator) m_characterAnimator->PlayIdle(HasPipeline());
    TogglePipelineHolder(HasPipeline());
}

void CharacterBase::IdleOnEnter() {
    if (m_characterAnimator) m_characterAnimator->PlayIdle(HasPipeline());
    TogglePipelineHolder(HasPipeline());
    // A body keeps its last velocity, so without this the character would slide on after the
    // walking state ends.
    if (m_rigidbody) m_rigidbody->SetVelocity({});
}

void CharacterBase::MovementOnEnter() {
    if (m_characterAnimator) m_characterAnimator->PlayRun(HasPipeline());
    TogglePipelineHolder(HasPipeline());
}

void CharacterBase::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.GetObject();
    if (o.Layer() != engine::Layers::NameToLayer(GameTagsLayers::LAYER_RESOURCE_ITEM)) return;
    auto* item = o.GetComponent<ResourceItem>();
    CharacterBag* bag = GetBag();
    // An item that is refused here, because it is not ready or the bag is full, stays untouched in
    // the world.
    if (!item || !bag || !item->CanPickup() || bag->IsBagFull()) return;
    bag->AddItem(*item);
    if (bag->IsBagFull())
        if (auto* bubble = m_textBubbleBag.Get()) bubble->PlayWarning();
}

void CharacterBase::StartDrilling(IDrillSite& drillingPoint) {
    // The interface is not a component itself, so its owner is looked up for the Ref that
    // DrillSequence tests before it reports back to the site.
    auto* owner = dynamic_cast<engine::Component*>(&drillingPoint);
    StartRoutine(DrillSequence(&drillingPoint, engine::Ref<engine::Component>(owner)));
}

engine::Routine CharacterBase::DrillSequence(IDrillSite* site, engine::Ref<engine::Component> siteOwner) {
    m_isDrilling = true;
    // With movement blocked, the player's walking state falls back to idle and its physics step
    // sets no velocity, which leaves the position to the moves below.
    BlockMovement(BLOCK_DRILLING);
    engine::Transform& me = GetTransform();
    const engine::Vector3 start = me.Position();
    engine::Vector3 target = site->DrillPosition();
    // Keeping the start height makes both the approach and the push-back purely horizontal.
    target.y = start.y;
    BRGameplay::AutoExtensions::AutoMoveTo(me, start, target, DRILL_LERP_TIME, BRGameplay::BREase::IN_OUT_SINE);
    if (auto* camera = CameraController::GetLevelCameraController()) camera->ChangeCamera(VirtualCameraType::DRILL);
    // Shared flags: the callbacks may outlive this routine.
    auto ready = std::make_shared<bool>(m_characterAnimator == nullptr);
    // Without an animator the flag starts out true, so the wait below ends after a single frame.
    if (m_characterAnimator) m_characterAnimator->PlayDrillReady([ready] { *ready = true; });
    // Frame by frame rather than co_await Until{lambda}: GCC 12 destroys the
    // lambda of such a temporary twice (seen under ASan).
    do co_await engine::NextFrame{};
    while (!*ready);

    ::Brelvo::TriggerHapticsBurst(10, 0.1f, BRCore::HapticType::MEDIUM, false);
    engine::Vector3 away = start - target;
    // The push-back leads back toward where the character came from. From start (3, 0, 0) and
    // target (0, 0, 0), away is (1, 0, 0) and the end point (6, 0, 0). If the character already
    // stood on the target there is no direction to normalise, so Back is used.
    away = away.SqrLength() > 1e-12f ? away.Normalised() : engine::Vector3::Back();
    const engine::Vector3 pushBack = target + away * DRILL_PUSH_BACK_DIST;
    // The site may have been destroyed during the wait for the animation, hence the test before
    // the raw pointer is used.
    if (siteOwner) site->FinishedDrilling();
    if (m_characterAnimator) m_characterAnimator->PlayDrillingAnimation();
    co_await engine::Seconds{DRILL_PUSH_BACK_DELAY};

    auto back = std::make_shared<bool>(false);
    BRGameplay::AutoExtensions::AutoMoveTo(me, me.Position(), pushBack, DRILL_PUSH_BACK_TIME, BRGameplay::BREase::IN_OUT_SINE,
                                           {}, [back] { *back = true; });
    if (auto* camera = CameraController::GetLevelCameraController()) camera->ChangeCamera(VirtualCameraType::FOLLOW);
    do co_await engine::NextFrame{};
    while (!*back);
    // Released only once the push-back has arrived; a camera focus still running keeps the
    // character in place.
    AllowMovement(BLOCK_DRILLING);
    m_isDrilling = false;
}

}  // namespace OilField
