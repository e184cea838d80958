#pragma once
// PipelineUpgradeFTUEItem: the step that offers the pumps' upgrades. It has
// no hint and no delay: showing asks each listed construction area to set
// up its next stage, once per stage load. Nothing completes it, so it
// offers the upgrades again on every load of a stage where it is due.

#include <vector>

#include "engine/core/object.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

class IFTUEArea;

class PipelineUpgradeFTUEItem : public FTUEItemBase {
public:
    static constexpr const char* FTUE_KEY = "pipeline_upgrade_ftue";

    void ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback = {}) override;
    void DisableObject() override {}
    std::string GetFTUEKey() const override { return FTUE_KEY; }

    void AddArea(IFTUEArea* area);
    void Reflect(engine::Fields& fields) override;

private:
    std::vector<engine::Ref<IFTUEArea>> m_pipelineConstructionAreas;
};

}  // namespace OilField
