#pragma once
// MachinePipelineConnectorZone: one place on a machine where a hose handle
// is plugged in.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace OilField {

class MachinePipelineConnectorZone : public engine::Component {
public:
    // The spot's transform; the zone's own when none is set.
    engine::Transform& GetConnectionSpot() const;
    void SetConnectionSpot(engine::Transform* spot);
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<engine::Transform> m_connectionSpot;
};

}  // namespace OilField
