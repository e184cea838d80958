/*
 * Uses up one input barrel per cycle and stops whenever there is no barrel or no room for the
 * result. ProcessOnEnter is the gate that tests both, so other methods may request PROCESS after a
 * weaker check and be sent to BLOCK. BLOCK ends through BlockOnUpdate or a picked item, and the
 * animator's speed is stopped and released along with it.
 */
#include "game/machines/distillation_plant.h"

#include "engine/content/fields.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_animator.h"
#include "game/machines/machine_blocked_animator.h"
#include "game/machines/machine_resource_input_area.h"
#include "game/machines/machine_resource_landing_area.h"

namespace OilField {

// Only stores the reference. OnCreated does the binding, so an area set after that does not report
// its barrels here.
void DistillationPlant::SetInputArea(MachineResourceInputArea* input) { m_inputArea = input; }

bool DistillationPlant::InputHasItem() const {
    MachineResourceInputArea* input = m_inputArea.Get();
    return input && input->HasResource();
}

bool DistillationPlant::GridFull() const {
    MachineResourceLandingArea* landing = m_landingArea.Get();
    // A missing landing area counts as full, which keeps the plant from using barrels with nowhere
    // to put the result.
    return !landing || landing->IsFull();
}

void DistillationPlant::OnCreated() {
    MachineResourceProducerBase::OnCreated();
    if (MachineResourceInputArea* input = m_inputArea.Get()) {
        input->Config(this);
        engine::Ref<DistillationPlant> self = this;
        // The callback may outlive the plant, so it holds a reference that is resolved on each
        // call instead of a plain `this`.
        input->BindEventToReceivedResources([self] {
            if (auto* me = self.Get()) me->OnResourceReceived();
        });
    }
}

// Leaves the grid out; callers that need room test GridFull themselves or rely on ProcessOnEnter.
bool DistillationPlant::CanProcess() { return InputHasItem() && !IsState(States::BLOCK); }

void DistillationPlant::IdleOnEnter() {
    if (!CanProcess()) return;
    if (MachineAnimator* driver = m_animator.Get()) driver->ReleaseSpeed();
    RequestState(States::PROCESS);
}

void DistillationPlant::ProcessOnEnter() {
    // No cycle starts without a barrel to use, or without room for the can
    // it would make (the barrel would be used up for nothing).
    if (!InputHasItem() || GridFull()) {
        RequestState(States::BLOCK);
        return;
    }
    MachineBase::ProcessOnEnter();
    // The barrel goes at the start of the cycle, after the checks above have passed.
    if (MachineResourceInputArea* input = m_inputArea.Get()) input->TryUseItem();
}

void DistillationPlant::Processed() {
    MachineResourceProducerBase::Processed();
    // Tested after the base step, so the grid is judged as that step leaves it.
    if (GridFull() || !InputHasItem()) RequestState(States::BLOCK);
}

void DistillationPlant::BlockOnEnter() {
    // The blocked sign is for a full grid only; a plant waiting for a barrel stops without it.
    if (MachineBlockedAnimator* blocked = m_blockedAnimator.Get(); blocked && GridFull())
        blocked->SetBlocked(true, false);
    if (MachineAnimator* driver = m_animator.Get()) driver->StopSpeed();
}

void DistillationPlant::BlockOnUpdate() {
    // Both conditions are needed: with just one, ProcessOnEnter would send the plant straight back
    // to BLOCK on each update.
    if (!GridFull() && InputHasItem()) RequestState(States::PROCESS);
}

void DistillationPlant::BlockOnExit() {
    MachineBase::BlockOnExit();
    if (MachineAnimator* driver = m_animator.Get()) driver->ReleaseSpeed();
}

void DistillationPlant::PickedLandPoint(int id) {
    MachineResourceProducerBase::PickedLandPoint(id);
    if (IsState(States::BLOCK) && InputHasItem()) RequestState(States::PROCESS);
}

void DistillationPlant::OnResourceReceived() {
    // CanProcess is false in BLOCK, so a barrel that reaches a blocked plant is picked up by
    // BlockOnUpdate instead.
    if (!CanProcess() || GridFull()) return;
    // A plant already in its cycle uses the barrel on its next round.
    if (IsState(States::PROCESS) || IsState(States::PROCESSED)) return;
    if (MachineAnimator* driver = m_animator.Get()) driver->ReleaseSpeed();
    RequestState(States::PROCESS);
}

void DistillationPlant::TryConsumeResource() {
    if (MachineResourceInputArea* input = m_inputArea.Get()) input->TryUseItem();
}

void DistillationPlant::ProcessSavedResources() {
    MachineResourceProducerBase::ProcessSavedResources();
    MachineResourceInputArea* input = m_inputArea.Get();
    if (!input) return;
    // A missing key reads as 0 and loads nothing; a saved 3 calls LoadResource three times.
    const int stored = HybridSaveManager::GetInt(ResourcesStoredKey(), 0);
    for (int i = 0; i < stored; ++i) input->LoadResource();
}

void DistillationPlant::Reflect(engine::Fields& f) {
    MachineResourceProducerBase::Reflect(f);
    f("m_inputArea", m_inputArea);
}

}  // namespace OilField
