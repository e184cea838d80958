#pragma once
// MachineBase: the base of every machine of the oil field (central oil
// station, distillation plant, oil pump, windmill). It runs a five-state
// cycle paced by its animation driver's clip events, shows upgrade models,
// and keeps its counters in the per-level save under its id.
//
// Cycle:  APPEAR -> IDLE -> PROCESS -(clip event "Processed")-> PROCESSED
//                            ^------(clip event "Idle")------------'
// with BLOCK entered and left as each producer decides. A pump or windmill
// only goes APPEAR -> IDLE.
//
//   created       registers in the machine registry (once), makes the state
//                 machine, finds its MachineAnimator among its children
//   first frame   registers the state handlers and requests APPEAR
//   every frame   steps the state machine
//   APPEAR enter  the model plays "Appear" (OnAppearedFinished when done),
//                 then the saved production is replayed
//                 (ProcessSavedResources)
//   PROCESS enter the driver's processed callback is this machine's
//                 Processed; the driver plays its process animation and
//                 releases its speed
//   BLOCK         enter: warning shown, speeds stopped; exit: warning hidden
//   Processed     requests PROCESSED, adds 1 to the tutorial's produced
//                 count and to the saved "_resources_made" + id
//
// The appear's end goes on to IDLE only while nothing else was asked for
// during the appear: a machine whose replay blocked it (a full grid) or
// started it (stored inputs) keeps that state rather than being sent back
// to IDLE, which would start one more cycle than the saved state allows. A
// model without an "Appear" animation finishes its appear at once.
//
// Upgrades. The upgrade data lists models; "_upgrade_index" + id (default
// -1) is the one in force. TryUpgrade moves to the next one (false, saving
// nothing, past the last); CheckForUpgrades (on load) shows the saved one.
// Showing a model replaces the one shown before, hides the base model and
// raises the machine-upgrade event, on load as well.
//
// Saved values (per level): "_resources_made" + id (int, items made and not
// yet taken), "_upgrade_index" + id (int, -1 = none).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/events/game_types.h"
#include "game/interaction/buildable_machine.h"
#include "gameplay_toolkit/state_machine/state_machine.h"

namespace OilField {

class MachineAnimator;
class MachineBlockedAnimator;

// The upgrade models of a machine (scene data).
struct MachineUpgradeData {
    struct MachineUpgradeLevel {
        engine::ResourceRef<engine::Template> upgradedTemplate;
        engine::Vector3 upgradeOffset{};
        void Reflect(engine::Fields& fields);
    };

    engine::Ref<engine::SceneObject> m_objectToReplace;  // the base model, hidden once an upgrade shows
    std::vector<MachineUpgradeLevel> m_upgradeLevels;

    // Saved "_upgrade_index" + id + 1: 0 while no upgrade is in force.
    static int GetUpgradeLevel(std::string_view machineID);
    void Reflect(engine::Fields& fields);
};

class MachineBase : public engine::Component, public IBuildableMachine {
public:
    enum class States : int32_t { APPEAR = 0, IDLE = 1, PROCESS = 2, PROCESSED = 3, BLOCK = 4, COUNT = 5 };
    using MachineType = OilField::MachineType;

    MachineBase();
    ~MachineBase() override;

    // Cycle steps, overridden by the machines.
    virtual void OnAppearedFinished();
    virtual void IdleOnEnter() {}
    virtual void ProcessOnEnter();
    virtual void ProcessedOnEnter() {}
    virtual void BlockOnEnter();
    virtual void BlockOnUpdate() {}
    virtual void BlockOnExit();
    virtual void TryConsumeResource() {}
    virtual void Processed();
    virtual void ProcessSavedResources() = 0;

    // Upgrades.
    bool HasUpgrades() const override;
    bool TryUpgrade() override;
    virtual void TryImprove() {}
    virtual void SpawnUpgrade(const MachineUpgradeData::MachineUpgradeLevel& level);
    virtual void LoadUpgrade(int targetUpgradeLevel);
    bool CheckForUpgrades() override;

    // Raises the driver's speed by `toReduce` (a shorter cycle).
    void TryReducingProcessingSpeed(float toReduce);

    const std::string& GetMachineID() const { return m_machineID; }
    MachineType GetMachineType() const { return m_machineType; }
    engine::Transform* GetModel() const;
    void GiveMachineID(std::string id) { m_machineID = std::move(id); }
    void SetMachineID(const std::string& id) override { GiveMachineID(id); }

    // The cycle's state, and requests (carried out at the next frame step).
    States GetState() const { return static_cast<States>(m_stateMachine.GetState()); }
    bool IsState(States state) const { return m_stateMachine.IsState(state); }
    void RequestState(States state) { m_stateMachine.SetState(state); }
    MachineAnimator* GetAnimator() const { return m_animator.Get(); }
    MachineBlockedAnimator* GetBlockedAnimator() const { return m_blockedAnimator.Get(); }
    engine::SceneObject* GetLastSpawnedUpgrade() const { return m_lastSpawnedUpgrade.Get(); }
    const MachineUpgradeData& GetUpgradeData() const { return m_upgradeData; }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

protected:
    // The per-level save keys of this machine.
    std::string ResourcesMadeKey() const;
    std::string UpgradeIndexKey() const;

    MachineType m_machineType = MachineType::NULL_MACHINE;
    BRGameplay::StateMachine m_stateMachine{States::COUNT};
    engine::Ref<MachineBlockedAnimator> m_blockedAnimator;
    engine::Ref<MachineAnimator> m_animator;
    MachineUpgradeData m_upgradeData;
    engine::Ref<engine::Transform> m_model;
    engine::Ref<engine::SceneObject> m_lastSpawnedUpgrade;
    std::string m_machineID;

private:
    void AppearOnEnter();
};

}  // namespace OilField

template <>
struct engine::EnumNames<OilField::MachineType> {
    static constexpr std::pair<OilField::MachineType, std::string_view> VALUES[] = {
        {OilField::MachineType::CENTRAL_OIL_STATION, "CENTRAL_OIL_STATION"},
        {OilField::MachineType::DISTILLATION_PLANT, "DISTILLATION_PLANT"},
        {OilField::MachineType::WIND_MILL, "WIND_MILL"},
        {OilField::MachineType::OIL_PUMP, "OIL_PUMP"},
        {OilField::MachineType::NULL_MACHINE, "NULL"},
    };
};
