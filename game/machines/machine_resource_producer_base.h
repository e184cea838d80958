#pragma once
// MachineResourceProducerBase: a machine that lands one product on its
// landing grid per cycle (the central oil station's barrels, the
// distillation plant's jerry cans).
//
//   PROCESSED enter   grid not full: wait for the "Idle" event, then
//                     PROCESS again; grid full: BLOCK
//   "Processed"       the cycle is counted (tutorial, "_resources_made")
//                     and one product is made at the spawn point and flies
//                     to the next free landing slot; with the grid full by
//                     then, nothing is made or counted and the machine
//                     blocks
//   PickedLandPoint   the slot is freed and "_resources_made" lowered
//   load (APPEAR)     the saved products are laid out again, up to what
//                     the grid holds; a count above that is lowered to what
//                     was laid out (those items no longer exist anywhere),
//                     and the machine blocks
//   TryImprove        one more layer on the landing grid (a windmill cable)
//
// TryConnect hands a hose to the connector and answers whether it took
// it. The machine hears the hose-hint and upgrade events while it lives.

#include <string>

#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/machines/machine_base.h"
#include "game/player/pipeline_handle.h"
#include "game/resources/landing_point_owner.h"
#include "game/resources/resource_item_data.h"

namespace OilField {

class MachinePipelineConnector;
class MachineResourceLandingArea;
class PipelineBase;

class MachineResourceProducerBase : public MachineBase, public ILandingPointOwner, public IPipelineConnector {
public:
    bool TryConnect(PipelineBase& pipeline);
    // The player's plug-in: only the game's hoses fit.
    bool TryConnect(IPipelineHandle& hose) override;
    std::string ConnectorMachineID() const override { return m_machineID; }
    void PickedLandPoint(int id) override;
    void TryImprove() override;
    virtual bool CanProcess() { return false; }
    virtual void Connected(PipelineBase& pipeline);
    virtual void OnMachineConnectorFTUE(MachineType machineType, PipelineConnectorType pipelineType) {}
    virtual void OnMachineUpgraded(MachineType machineType) {}

    void ProcessedOnEnter() override;
    void Processed() override;
    void ProcessSavedResources() override;

    MachineResourceLandingArea* GetLandingArea() const { return m_landingArea.Get(); }
    MachinePipelineConnector* GetConnector() const { return m_connector.Get(); }

    // For machines put together in code (set before creation).
    void SetParts(MachineResourceLandingArea* landing, MachinePipelineConnector* connector,
                  engine::ResourceRef<ResourceItemData> product, engine::Transform* spawnPoint);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

protected:
    // Makes one product and lands it; false when the grid had no free slot.
    bool ProduceItem();
    std::string ResourcesStoredKey() const;

    engine::Ref<MachinePipelineConnector> m_connector;
    engine::Ref<MachineResourceLandingArea> m_landingArea;
    engine::ResourceRef<ResourceItemData> m_resourceItemData;
    engine::Ref<engine::Transform> m_resourceItemSpawnPoint;

private:
    engine::EventToken m_hintToken;
    engine::EventToken m_upgradeToken;
};

}  // namespace OilField
