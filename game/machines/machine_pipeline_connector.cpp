/*
 * Picks the free spot on a machine that a hose plugs into, records the choice and hands the hose
 * the transform to connect to. The connector selects a data component by hose type, the data
 * searches its free zones, and the chosen zone supplies the transform. The free list is the shared
 * state: UseZone takes a zone out, and zones come back only when SetZones or OnCreated copies the
 * full list again. The connector's OnCreated has to run before the first attach, since it fills
 * the list that AttachPipeline searches.
 */
#include "game/machines/machine_pipeline_connector.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/machines/machine_base.h"
#include "game/machines/machine_pipeline_connector_data.h"
#include "game/machines/machine_pipeline_connector_zone.h"
#include "game/machines/pipeline_base.h"

namespace OilField {

// ---- zone -------------------------------------------------------------------------

engine::Transform& MachinePipelineConnectorZone::GetConnectionSpot() const {
    engine::Transform* spot = m_connectionSpot.Get();
    return spot ? *spot : engine::Component::GetTransform();
}

void MachinePipelineConnectorZone::SetConnectionSpot(engine::Transform* spot) {
    // A null spot clears the reference, which sends GetConnectionSpot back to the zone's own
    // transform. The test also guards spot->GetObject(), which dereferences the pointer.
    m_connectionSpot = spot ? engine::Ref<engine::Transform>(spot, spot->GetObject()) : engine::Ref<engine::Transform>();
}

void MachinePipelineConnectorZone::Reflect(engine::Fields& f) { f("m_connectionSpot", m_connectionSpot); }

// ---- data -------------------------------------------------------------------------

void MachinePipelineConnectorData::SetZones(PipelineConnectorType type, std::vector<MachinePipelineConnectorZone*> zones) {
    m_type = type;
    m_zones.clear();
    for (auto* z : zones) m_zones.emplace_back(z);
    // Every zone counts as free again after this, including those that UseZone had taken.
    m_zonesUnused = m_zones;
}

// m_zonesUnused is not a reflected field, so it is filled here from the m_zones that content
// supplied.
void MachinePipelineConnectorData::OnCreated() { m_zonesUnused = m_zones; }

int MachinePipelineConnectorData::FreeZoneCount() const {
    // References that no longer resolve stay in the list but are not counted.
    return static_cast<int>(std::count_if(m_zonesUnused.begin(), m_zonesUnused.end(), [](const auto& z) { return z.Get(); }));
}

MachinePipelineConnectorData::Found MachinePipelineConnectorData::GetPipelineConnectorClosestZone(
    const engine::Vector3& position) {
    Found found;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& ref : m_zonesUnused) {
        MachinePipelineConnectorZone* zone = ref.Get();
        if (!zone) continue;
        const float d = engine::Vector3::Distance(zone->GetConnectionSpot().Position(), position);
        // The first live zone is taken whatever its distance, because d < best alone would reject
        // an infinite or non-numeric one. With distances 5, 3 and 3 the second zone wins, and the
        // third fails 3 < 3.
        if (!found.zone || d < best) {
            best = d;
            found.zone = zone;
        }
    }
    m_zoneClosest = found.zone;
    // The index counts in m_zones, because positions in the free list shift as zones are taken:
    // with A, B, C and A taken, B is first in the free list but answers 1. When nothing was found
    // the index stays 0, which is also a valid zone, so callers must test the zone first.
    for (size_t i = 0; found.zone && i < m_zones.size(); ++i)
        if (m_zones[i].Get() == found.zone) found.index = static_cast<int>(i);
    return found;
}

MachinePipelineConnectorData::Found MachinePipelineConnectorData::GetZoneFromIndex(int index,
                                                                                    const engine::Vector3& fallback) {
    if (index < 0 || index >= static_cast<int>(m_zones.size()) || !m_zones[static_cast<size_t>(index)].Get())
        return GetPipelineConnectorClosestZone(fallback);
    MachinePipelineConnectorZone* zone = m_zones[static_cast<size_t>(index)].Get();
    const bool free = std::any_of(m_zonesUnused.begin(), m_zonesUnused.end(),
                                  [&](const auto& z) { return z.Get() == zone; });
    if (free) return {zone, index};
    // The distance is measured from the taken zone's spot and not from `fallback`, so the hose
    // ends up beside the place it was saved at.
    return GetPipelineConnectorClosestZone(zone->GetConnectionSpot().Position());
}

void MachinePipelineConnectorData::UseZone(MachinePipelineConnectorZone& zone) {
    // Only the free list shrinks; m_zones keeps its order, so saved indices stay valid. Taking a
    // zone that is already taken changes nothing.
    m_zonesUnused.erase(std::remove_if(m_zonesUnused.begin(), m_zonesUnused.end(),
                                       [&](const auto& z) { return z.Get() == &zone; }),
                        m_zonesUnused.end());
}

void MachinePipelineConnectorData::PlayNotification() {
    if (TextBubbleAnimator* bubble = m_connectionCompleteAnimator.Get()) bubble->PlayNotification();
}

void MachinePipelineConnectorData::Reflect(engine::Fields& f) {
    f("m_type", m_type);
    f("m_zones", m_zones);
    f("m_connectionCompleteAnimator", m_connectionCompleteAnimator);
}

// ---- connector --------------------------------------------------------------------

void MachinePipelineConnector::OnCreated() {
    // Cleared first so that a second call does not list the components twice. The order they are
    // found in decides which one AttachPipeline uses when two share a hose type.
    m_connectorsData.clear();
    for (auto* data : GetObject().GetComponentsInChildren<MachinePipelineConnectorData>(true))
        m_connectorsData.emplace_back(data);
}

bool MachinePipelineConnector::AttachPipeline(MachineBase& connectedTo, PipelineBase& pipeline,
                                              std::function<void()> callback) {
    MachinePipelineConnectorData* data = nullptr;
    for (const auto& ref : m_connectorsData)
        if (auto* d = ref.Get(); d && d->GetConnectorType() == pipeline.GetPipelineConnectorType()) {
            data = d;
            break;
        }
    // Both refusals come before anything is saved or taken, so attaching a listed hose again
    // cannot use up a second zone.
    if (!data || IsListed(pipeline)) return false;

    const engine::Vector3 handle = pipeline.GetAttachmentPoint();
    const std::string key = pipeline.GetMachineID() + "_" + std::string(KEY_CONNECTED_ID);
    // The default of -1 tells "nothing saved" apart from 0, which is the first zone.
    const int saved = HybridSaveManager::GetInt(key, -1);
    MachinePipelineConnectorData::Found found;
    if (saved < 0) {
        found = data->GetPipelineConnectorClosestZone(handle);
        // Saved only for a found zone; otherwise the default index 0 would be recorded as a choice
        // of the first zone.
        if (found.zone) HybridSaveManager::SaveInt(key, found.index);
    } else {
        found = data->GetZoneFromIndex(saved, handle);
    }
    if (!found.zone) return false;

    // The zone is taken and the hose listed before Connect is called, so a completion that asks
    // for ReductionTime already finds this hose in the sum.
    data->UseZone(*found.zone);
    m_connectedPipelines.emplace_back(&pipeline);
    // The completion holds a reference and not the raw pointer, and resolves it when it runs, as
    // the data component may be gone by then.
    engine::Ref<MachinePipelineConnectorData> notify = data;
    pipeline.Connect(connectedTo, found.zone->GetConnectionSpot(), [callback, notify] {
        if (callback) callback();
        if (auto* d = notify.Get()) d->PlayNotification();
    });
    Brelvo::Save();
    return true;
}

bool MachinePipelineConnector::IsConnectedAmountMin() const { return ConnectedCount() >= MIN_CONNECTED_AMOUNT; }

int MachinePipelineConnector::ConnectedCount() const {
    return static_cast<int>(std::count_if(m_connectedPipelines.begin(), m_connectedPipelines.end(),
                                          [](const auto& p) { return p.Get(); }));
}

bool MachinePipelineConnector::IsListed(const PipelineBase& pipeline) const {
    return std::any_of(m_connectedPipelines.begin(), m_connectedPipelines.end(),
                       [&](const auto& p) { return p.Get() == &pipeline; });
}

float MachinePipelineConnector::ReductionTime() const {
    // Reductions simply add up, with no cap here: hoses of 0.1 and 0.25 give 0.35. Hoses that no
    // longer resolve add nothing.
    float sum = 0;
    for (const auto& ref : m_connectedPipelines)
        if (PipelineBase* p = ref.Get()) sum += p->GetProcessTimeReduction();
    return sum;
}

void MachinePipelineConnector::PipelineUpgraded(PipelineBase& oldPipeline, PipelineBase& newPipeline) {
    // The new hose takes over the old one's entry, so the count stays the same and no zone is
    // taken or freed. If the old hose is not listed, nothing changes.
    for (auto& ref : m_connectedPipelines)
        if (ref.Get() == &oldPipeline) ref = &newPipeline;
}

}  // namespace OilField
