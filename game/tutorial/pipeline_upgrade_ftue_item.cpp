/*
 * Forwards a show straight to the listed areas and drops both delay and callback, so no routine is
 * started and no camera move follows.
 */
#include "game/tutorial/pipeline_upgrade_ftue_item.h"

#include "engine/content/fields.h"
#include "game/tutorial/ftue_area.h"

namespace OilField {

void PipelineUpgradeFTUEItem::AddArea(IFTUEArea* area) {
    if (engine::Component* owner = AsComponent(area)) m_pipelineConstructionAreas.emplace_back(area, *owner);
}

void PipelineUpgradeFTUEItem::ShowFTUE(float, engine::InplaceFunction<void()>) {
    if (m_isShowing) return;
    for (const auto& area : m_pipelineConstructionAreas)
        if (IFTUEArea* a = area.Get()) a->ShowNextUpgrade();
    // The base's ShowFTUE is not called, so the mark is set here; without it every later check of
    // the steps would ask the areas again.
    m_isShowing = true;
}

void PipelineUpgradeFTUEItem::Reflect(engine::Fields& f) {
    FTUEItemBase::Reflect(f);
    f("m_pipelineConstructionAreas", m_pipelineConstructionAreas);
}

}  // namespace OilField
