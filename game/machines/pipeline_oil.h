#pragma once
// PipelineOil: the oil pump's hose. Its upgrades also quicken the pulse
// along the hose.

#include "game/machines/pipeline_base.h"

namespace OilField {

class PipelineOil : public PipelineBase {
public:
    void SpawnUpgrade(const MachineUpgradeData::MachineUpgradeLevel& level) override;
};

}  // namespace OilField
