/*
 * Runs a producing machine's cycle: idle, process, then make one item and land it on the grid, or
 * block when there is no room. The fill of the landing area decides between PROCESS and BLOCK, and
 * PickedLandPoint makes room again. Hoses come in through TryConnect, and each completed
 * connection passes the new total reduction to the animator. OnCreated has to configure the
 * landing area before any production, since an area without slots counts as full.
 */
#include "game/machines/machine_resource_producer_base.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_animator.h"
#include "game/machines/machine_pipeline_connector.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/pipeline_base.h"
#include "game/resources/resource_item.h"
#include "game/tutorial/ftue_controller.h"

namespace OilField {

void MachineResourceProducerBase::SetParts(MachineResourceLandingArea* landing, MachinePipelineConnector* connector,
                                           engine::ResourceRef<ResourceItemData> product,
                                           engine::Transform* spawnPoint) {
    // Has to be set before OnCreated, the only place in this class that configures the landing
    // area.
    m_landingArea = landing;
    m_connector = connector;
    m_resourceItemData = std::move(product);
    m_resourceItemSpawnPoint =
        spawnPoint ? engine::Ref<engine::Transform>(spawnPoint, spawnPoint->GetObject()) : engine::Ref<engine::Transform>();
}

std::string MachineResourceProducerBase::ResourcesStoredKey() const {
    // The input area's SaveStored builds the same key from the same prefix and machine id, so the
    // two have to change together.
    return std::string(HybridSaveManager::RESOURCES_STORED) + m_machineID;
}

void MachineResourceProducerBase::OnCreated() {
    MachineBase::OnCreated();
    // Besides building the slots, this makes the producer the area's owner, whose id goes into the
    // key of the saved count.
    if (MachineResourceLandingArea* landing = m_landingArea.Get()) landing->Config(this);
    else engine::Log::Error("Producer \"" + m_machineID + "\" (" + Name() + ") has no landing area");
    m_hintToken = GameplayEvents::MachineConnectorFTUEEvent.Add(
        [this](MachineType m, PipelineConnectorType p) { OnMachineConnectorFTUE(m, p); }, *this);
    m_upgradeToken = GameplayEvents::MachineUpgradeEvent.Add([this](MachineType m) { OnMachineUpgraded(m); }, *this);
}

void MachineResourceProducerBase::OnDestroyed() {
    // Both handlers capture this, so they have to be removed before the object goes away.
    GameplayEvents::MachineConnectorFTUEEvent.Remove(m_hintToken);
    GameplayEvents::MachineUpgradeEvent.Remove(m_upgradeToken);
    MachineBase::OnDestroyed();
}

bool MachineResourceProducerBase::TryConnect(PipelineBase& pipeline) {
    MachinePipelineConnector* connector = m_connector.Get();
    if (!connector) return false;
    // The completion may run after either object is gone, so it holds references and does nothing
    // unless both still resolve.
    engine::Ref<MachineResourceProducerBase> self = this;
    engine::Ref<PipelineBase> hose = &pipeline;
    return connector->AttachPipeline(*this, pipeline, [self, hose] {
        MachineResourceProducerBase* me = self.Get();
        PipelineBase* p = hose.Get();
        if (me && p) me->Connected(*p);
    });
}

bool MachineResourceProducerBase::TryConnect(IPipelineHandle& hose) {
    // A handle that is not a PipelineBase gives null and is refused; otherwise the call goes to
    // the overload above.
    auto* pipeline = dynamic_cast<PipelineBase*>(&hose);
    return pipeline && TryConnect(*pipeline);
}

void MachineResourceProducerBase::Connected(PipelineBase& pipeline) {
    GameplayEvents::SendPipeConnectedEvent();
    if (FTUEController* ftue = FTUEController::GetLevelController()) ftue->IncreaseConnections(1);
    // AttachPipeline has already listed the new hose, so this is the total over all hoses:
    // reductions of 0.1 and then 0.2 pass 0.1 and then 0.3.
    if (MachineAnimator* driver = m_animator.Get(); driver && m_connector)
        driver->IncreaseSpeed(m_connector->ReductionTime());
}

void MachineResourceProducerBase::ProcessedOnEnter() {
    MachineResourceLandingArea* landing = m_landingArea.Get();
    MachineAnimator* driver = m_animator.Get();
    // A missing animator blocks as well, because the request for PROCESS is made only from its
    // idle action.
    if (landing && !landing->IsFull() && driver) {
        engine::Ref<MachineResourceProducerBase> self = this;
        // The action is set before PlayIdle, so it is in place when the idle starts.
        driver->IdleAction([self] {
            if (auto* me = self.Get()) me->RequestState(States::PROCESS);
        });
        driver->PlayIdle();
    } else {
        RequestState(States::BLOCK);
    }
}

void MachineResourceProducerBase::Processed() {
    MachineResourceLandingArea* landing = m_landingArea.Get();
    // The grid is asked again because it may have filled since the idle began. Testing before the
    // base call keeps a blocked cycle from running the base's step.
    if (!landing || landing->IsFull()) {
        RequestState(States::BLOCK);
        return;
    }
    MachineBase::Processed();
    ProduceItem();
}

bool MachineResourceProducerBase::ProduceItem() {
    MachineResourceLandingArea* landing = m_landingArea.Get();
    // Repeated here because ProcessSavedResources calls this method without a check of its own.
    if (!landing || landing->IsFull()) return false;
    const auto data = m_resourceItemData.Get();
    const auto source = data ? data->item.Get() : nullptr;
    engine::Transform* spawn = m_resourceItemSpawnPoint.Get();
    const engine::Vector3 at = spawn ? spawn->Position() : GetTransform().Position();
    // Made with the registry the assets came from.
    engine::InstantiateOptions options;
    options.engine = &GetEngine();
    options.setWorldPose = true;
    options.position = at;
    // The spawn point gives the position only; its rotation is not used.
    options.rotation = engine::Quaternion::Identity();
    options.registry = &engine::Resources::Registry();
    engine::SceneObject* made = source ? engine::InstantiateWith(*source, options) : nullptr;
    ResourceItem* item = made ? made->GetComponent<ResourceItem>() : nullptr;
    // One test covers missing item data, a missing template and an instance without a
    // ResourceItem; only the last leaves an object to destroy. No slot has been filled yet, so
    // there is none to give back.
    if (!item) {
        engine::Log::Error("Producer \"" + m_machineID + "\": its product has no item template");
        if (made) GetEngine().Destroy(*made);
        return false;
    }
    // Kept as a separate step because C++ does not fix the order in which arguments are evaluated,
    // and the slot index is valid only after this call.
    const engine::Vector3 point = landing->GetNextLandingPoint();
    item->Land(point, landing->GetNextLandingPointID(), GetObject());
    return true;
}

void MachineResourceProducerBase::PickedLandPoint(int id) {
    // The landing area's override also lowers the saved count, so callers must not lower it again.
    if (MachineResourceLandingArea* landing = m_landingArea.Get()) landing->RemoveResourceFromArea(id);
}

void MachineResourceProducerBase::TryImprove() {
    if (MachineResourceLandingArea* landing = m_landingArea.Get()) landing->UpgradeLandingAreaData();
}

void MachineResourceProducerBase::ProcessSavedResources() {
    const int saved = HybridSaveManager::GetInt(ResourcesMadeKey(), 0);
    int laid = 0;
    // With 10 saved and room for 8, eight items are laid, the ninth fails and blocks the machine,
    // and 8 is saved.
    for (int i = 0; i < saved; ++i) {
        if (!ProduceItem()) {
            RequestState(States::BLOCK);
            break;
        }
        ++laid;
    }
    // Products that found no slot were never laid out again; counting them
    // would keep the grid "fuller" than it is for the rest of the level.
    if (laid < saved) HybridSaveManager::SaveInt(ResourcesMadeKey(), laid);
}

void MachineResourceProducerBase::Reflect(engine::Fields& f) {
    MachineBase::Reflect(f);
    f("m_connector", m_connector);
    f("m_landingArea", m_landingArea);
    f("m_resourceItemData", m_resourceItemData);
    f("m_resourceItemSpawnPoint", m_resourceItemSpawnPoint);
}

}  // namespace OilField
