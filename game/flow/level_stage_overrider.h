#pragma once
// LevelStageOverrider: a testing aid for scenes. When created it sets the
// progress record's level and stage to its own and destroys its object;
// until the game-core facade exists it checks again every frame.

#include "engine/core/component.h"
#include "engine/routines/routine.h"

namespace OilField {

class LevelStageOverrider : public engine::Component {
public:
    int level = 0;
    int stage = 0;

    void Reflect(engine::Fields& f) override;
    void OnCreated() override;

private:
    engine::Routine OverrideWhenReady();
};

}  // namespace OilField
