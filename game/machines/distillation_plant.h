#pragma once
// DistillationPlant: turns barrels dropped into its input grid into jerry
// cans, one can per barrel. It uses a barrel as each cycle starts, finishes
// the can it started even when the input has run dry, and waits in BLOCK
// (with the warning only when its output grid is full) until it has both a
// barrel and room for a can. Its pace never changes.

#include "engine/core/object.h"
#include "game/machines/machine_resource_producer_base.h"

namespace OilField {

class MachineResourceInputArea;

class DistillationPlant : public MachineResourceProducerBase {
public:
    void IdleOnEnter() override;
    void ProcessOnEnter() override;
    void Processed() override;
    void BlockOnEnter() override;
    void BlockOnUpdate() override;
    void BlockOnExit() override;
    void PickedLandPoint(int id) override;
    bool CanProcess() override;
    void TryConsumeResource() override;
    void ProcessSavedResources() override;
    void OnResourceReceived();

    MachineResourceInputArea* GetInputArea() const { return m_inputArea.Get(); }
    void SetInputArea(MachineResourceInputArea* input);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;

private:
    bool InputHasItem() const;
    bool GridFull() const;

    engine::Ref<MachineResourceInputArea> m_inputArea;
};

}  // namespace OilField
