/*
 * Runs a machine's cycle as a loop between the state machine and the animation driver: entering a
 * state starts a clip, and the clip's event calls back and requests the next state. Requests wait
 * for the step in OnUpdate, so a handler can ask for another state while its own is still being
 * entered. Handlers are registered before the first request. The produced count and the upgrade
 * index live in the save under keys built from the machine's id, so the id must be in place before
 * either is read or written.
 */
#include "game/machines/machine_base.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_animator.h"
#include "game/machines/machine_blocked_animator.h"
#include "game/tutorial/ftue_controller.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

// ---- upgrade data ---------------------------------------------------------------

void MachineUpgradeData::MachineUpgradeLevel::Reflect(engine::Fields& f) {
    f("upgradedTemplate", upgradedTemplate);
    f("upgradeOffset", upgradeOffset);
}

void MachineUpgradeData::Reflect(engine::Fields& f) {
    f("m_objectToReplace", m_objectToReplace);
    f("m_upgradeLevels", m_upgradeLevels);
}

int MachineUpgradeData::GetUpgradeLevel(std::string_view machineID) {
    // The saved value is a zero-based index, so a saved 1, the second model, gives level 2.
    return HybridSaveManager::GetInt(std::string(HybridSaveManager::UPGRADE_LEVEL) + std::string(machineID), -1) + 1;
}

// ---- machine ----------------------------------------------------------------------

MachineBase::MachineBase() = default;
MachineBase::~MachineBase() = default;

std::string MachineBase::ResourcesMadeKey() const {
    // Built anew on each call: giving the machine another id switches it to that id's values, and
    // the old ones are not carried over. Two machines with the same id would share one count.
    return std::string(HybridSaveManager::RESOURCES_MADE) + m_machineID;
}

std::string MachineBase::UpgradeIndexKey() const {
    return std::string(HybridSaveManager::UPGRADE_LEVEL) + m_machineID;
}

engine::Transform* MachineBase::GetModel() const { return m_model.Get(); }

void MachineBase::OnCreated() {
    HybridSaveManager::RegisterMachine(*this);
    if (!m_animator) m_animator = GetComponentInChildren<MachineAnimator>(true);
}

void MachineBase::OnDestroyed() {}

void MachineBase::OnFirstFrame() {
    // The handlers call virtual methods through this, so a derived machine's overrides run without
    // registering anything itself.
    m_stateMachine.RegisterState(States::APPEAR, [this] { AppearOnEnter(); });
    m_stateMachine.RegisterState(States::IDLE, [this] { IdleOnEnter(); });
    m_stateMachine.RegisterState(States::PROCESS, [this] { ProcessOnEnter(); });
    m_stateMachine.RegisterState(States::PROCESSED, [this] { ProcessedOnEnter(); });
    m_stateMachine.RegisterState(States::BLOCK, [this] { BlockOnEnter(); }, [this] { BlockOnUpdate(); },
                                 [this] { BlockOnExit(); });
    RequestState(States::APPEAR);
}

void MachineBase::OnUpdate() { m_stateMachine.Update(); }

void MachineBase::AppearOnEnter() {
    BRGameplay::AnimatorHelper* model = nullptr;
    if (engine::Transform* t = m_model.Get()) model = t->GetObject().GetComponent<BRGameplay::AnimatorHelper>();
    engine::Animator* animator = model ? model->GetAnimator() : nullptr;
    // Each condition guards the callback below: a disabled animator or an inactive helper would
    // not advance the clip, and the name must be known both to the helper and to layer 0 of the
    // animator. If one fails, the other branch finishes the appear directly.
    const bool canAppear = animator && animator->Enabled() && model->IsActiveAndEnabled() &&
                           model->HasAnimationStateWithName(MachineAnimator::ANIM_APPEAR) &&
                           animator->HasState(0, engine::Animator::StringToHash(MachineAnimator::ANIM_APPEAR));
    if (canAppear) {
        // The clip ends frames later, when the machine may be gone, so the callback holds a Ref
        // and tests it rather than capturing this.
        engine::Ref<MachineBase> self = this;
        model->Play(MachineAnimator::ANIM_APPEAR, [self] {
            if (MachineBase* m = self.Get()) m->OnAppearedFinished();
        });
    } else {
        // Nothing would ever report the end of an appear that cannot play.
        OnAppearedFinished();
    }
    ProcessSavedResources();
}

// Both tests are needed because a request is not carried out at once. If the replay asks for
// BLOCK, the current state is still APPEAR until the next step while the next state is already
// BLOCK, and IDLE must not be requested over it.
void MachineBase::OnAppearedFinished() {
    // Only an appear that nothing has overtaken goes on to IDLE (see the
    // header): the replay may have blocked or started the machine already.
    if (IsState(States::APPEAR) && m_stateMachine.GetNextState() == static_cast<int>(States::APPEAR))
        RequestState(States::IDLE);
}

void MachineBase::ProcessOnEnter() {
    MachineAnimator* driver = m_animator.Get();
    // Without a driver no clip event can end the cycle, so the machine stays in PROCESS until
    // something else requests a state.
    if (!driver) return;
    engine::Ref<MachineBase> self = this;
    // Set before the clip plays, so its event finds the callback. The release comes last because a
    // machine arriving from BLOCK or its first frame has its driver at speed 0.
    driver->ProcessedAction([self] {
        if (MachineBase* m = self.Get()) m->Processed();
    });
    driver->PlayProcess();
    driver->ReleaseSpeed();
}

void MachineBase::BlockOnEnter() {
    if (MachineBlockedAnimator* blocked = m_blockedAnimator.Get()) blocked->SetBlocked(true, false);
    if (MachineAnimator* driver = m_animator.Get()) driver->StopSpeed();
}

// Speed is not restored here; the driver stays stopped until the next ProcessOnEnter releases it.
void MachineBase::BlockOnExit() {
    if (MachineBlockedAnimator* blocked = m_blockedAnimator.Get()) blocked->SetBlocked(false, false);
}

void MachineBase::Processed() {
    // This is only a request, so by the time ProcessedOnEnter runs the saved count already
    // includes this item.
    RequestState(States::PROCESSED);
    if (FTUEController* ftue = FTUEController::GetLevelController()) ftue->IncreaseResourcesProduced(1);
    HybridSaveManager::IncrementInt(ResourcesMadeKey(), 1);
}

void MachineBase::TryReducingProcessingSpeed(float toReduce) {
    // The value is added to the playback speed: 0.25 on a speed of 1 gives 1.25 if the maximum
    // allows, and a 4 second clip then takes 3.2 seconds. Drivers that do not override
    // IncreaseSpeed ignore it.
    if (MachineAnimator* driver = m_animator.Get()) driver->IncreaseSpeed(toReduce);
}

// ---- upgrades -----------------------------------------------------------------------

bool MachineBase::HasUpgrades() const { return !m_upgradeData.m_upgradeLevels.empty(); }

bool MachineBase::TryUpgrade() {
    if (!HasUpgrades()) return false;
    const int next = HybridSaveManager::GetInt(UpgradeIndexKey(), -1) + 1;
    // With two levels, a saved -1 leads to 0 and 0 leads to 1, while 1 leads to 2 and is refused.
    // The lower test catches a saved value below -1.
    if (next < 0 || next >= static_cast<int>(m_upgradeData.m_upgradeLevels.size())) return false;
    // Saved before the model is shown, so whoever handles the upgrade event reads the new level.
    HybridSaveManager::SaveInt(UpgradeIndexKey(), next);
    if (engine::SceneObject* base = m_upgradeData.m_objectToReplace.Get()) base->SetActive(false);
    SpawnUpgrade(m_upgradeData.m_upgradeLevels[static_cast<size_t>(next)]);
    return true;
}

void MachineBase::SpawnUpgrade(const MachineUpgradeData::MachineUpgradeLevel& level) {
    if (engine::SceneObject* shown = m_lastSpawnedUpgrade.Get()) GetEngine().Destroy(*shown);
    // Cleared at once, so that if the new model cannot be made the reference does not keep naming
    // the destroyed one.
    m_lastSpawnedUpgrade.Reset();
    const auto source = level.upgradedTemplate.Get();
    // The model becomes a child of the machine, which makes upgradeOffset a position relative to
    // the machine and not to the scene.
    engine::SceneObject* model = source ? engine::Instantiate(*source, &GetTransform()) : nullptr;
    if (model) {
        model->GetTransform().SetLocalPosition(level.upgradeOffset);
        m_lastSpawnedUpgrade = model;
    } else {
        engine::Log::Error("Machine \"" + m_machineID + "\" (" + Name() + "): upgrade model \"" +
                           level.upgradedTemplate.Path() + "\" could not be made");
    }
    GameplayEvents::SendMachineUpgradeEvent(m_machineType);
}

bool MachineBase::CheckForUpgrades() {
    const int target = HybridSaveManager::GetInt(UpgradeIndexKey(), -1);
    if (!HasUpgrades()) return false;
    // A machine with nothing saved passes -1, which LoadUpgrade ignores. The result therefore
    // tells whether the machine has upgrade levels, not whether one was shown.
    LoadUpgrade(target);
    return true;
}

void MachineBase::LoadUpgrade(int targetUpgradeLevel) {
    // Also covers a saved index beyond a list that is now shorter: with two levels, 0 and 1 are
    // accepted and the base model stays visible for the rest.
    if (targetUpgradeLevel < 0 || targetUpgradeLevel >= static_cast<int>(m_upgradeData.m_upgradeLevels.size()))
        return;
    if (engine::SceneObject* base = m_upgradeData.m_objectToReplace.Get()) base->SetActive(false);
    SpawnUpgrade(m_upgradeData.m_upgradeLevels[static_cast<size_t>(targetUpgradeLevel)]);
}

void MachineBase::Reflect(engine::Fields& f) {
    // The spawned upgrade model is not a field; it is made again from the saved index by
    // CheckForUpgrades.
    f("m_machineType", m_machineType);
    f("m_blockedAnimator", m_blockedAnimator);
    f("m_animator", m_animator);
    f("m_upgradeData", m_upgradeData);
    f("m_model", m_model);
    HybridSaveManager::ReflectSaveId(f, "m_machineID", m_machineID);
}

}  // namespace OilField
