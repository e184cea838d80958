#pragma once
// MachinePipelineConnectorData: a machine's connection zones for one hose
// type, and which of them are still free.
//
// Closest free zone: over the free zones in list order, the one whose spot
// is nearest; a later zone wins only when strictly nearer. Zone by saved
// index: that zone when it is still free, otherwise the free zone closest
// to its spot. An index outside the zone list (a damaged save) is treated
// as no saved choice: the free zone closest to `fallback`.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/events/game_types.h"

namespace OilField {

class MachinePipelineConnectorZone;
class TextBubbleAnimator;

class MachinePipelineConnectorData : public engine::Component {
public:
    // The found zone (null when none is free) and its index in the zone list.
    struct Found {
        MachinePipelineConnectorZone* zone = nullptr;
        int index = 0;
    };

    PipelineConnectorType GetConnectorType() const { return m_type; }
    Found GetPipelineConnectorClosestZone(const engine::Vector3& position);
    Found GetZoneFromIndex(int index, const engine::Vector3& fallback);
    void UseZone(MachinePipelineConnectorZone& zone);
    void PlayNotification();
    int FreeZoneCount() const;

    // For machines put together in code.
    void SetZones(PipelineConnectorType type, std::vector<MachinePipelineConnectorZone*> zones);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;

private:
    PipelineConnectorType m_type = PipelineConnectorType::OIL;
    std::vector<engine::Ref<MachinePipelineConnectorZone>> m_zones;
    std::vector<engine::Ref<MachinePipelineConnectorZone>> m_zonesUnused;
    engine::Ref<MachinePipelineConnectorZone> m_zoneClosest;
    engine::Ref<TextBubbleAnimator> m_connectionCompleteAnimator;
};

}  // namespace OilField

template <>
struct engine::EnumNames<OilField::PipelineConnectorType> {
    static constexpr std::pair<OilField::PipelineConnectorType, std::string_view> VALUES[] = {
        {OilField::PipelineConnectorType::OIL, "OIL"},
        {OilField::PipelineConnectorType::WIND_MILL, "WIND_MILL"},
    };
};
