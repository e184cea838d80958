#pragma once
// MachinePipelineConnector: where a machine takes hoses. It holds one
// MachinePipelineConnectorData per hose type (found among its children),
// chooses the zone a hose goes into and remembers it per level, and sums
// the speed-ups of the connected hoses.
//
// AttachPipeline(connectedTo, pipeline, callback): the first data of the
// hose's type; the free zone closest to the hose's handle, or on a later
// visit the zone saved under hose id + "_connectedID" (written at the
// hose's first connection only); that zone is taken, the hose listed and
// connected there, with a completion running `callback` and then the
// zone's notification; the saved data is written. It answers whether a
// zone was taken: a connector without data of the hose's type, or with
// every zone of that type taken, attaches nothing, writes nothing and
// answers false, so the hose stays with whoever holds it.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace OilField {

class MachineBase;
class MachinePipelineConnectorData;
class PipelineBase;

class MachinePipelineConnector : public engine::Component {
public:
    static constexpr std::string_view KEY_CONNECTED_ID = "connectedID";
    static constexpr int MIN_CONNECTED_AMOUNT = 1;

    bool AttachPipeline(MachineBase& connectedTo, PipelineBase& pipeline, std::function<void()> callback);
    bool IsConnectedAmountMin() const;
    float ReductionTime() const;
    void PipelineUpgraded(PipelineBase& oldPipeline, PipelineBase& newPipeline);
    void OnConnectionSuccess() {}
    int ConnectedCount() const;
    bool IsListed(const PipelineBase& pipeline) const;

    void OnCreated() override;

private:
    std::vector<engine::Ref<PipelineBase>> m_connectedPipelines;
    std::vector<engine::Ref<MachinePipelineConnectorData>> m_connectorsData;
};

}  // namespace OilField
