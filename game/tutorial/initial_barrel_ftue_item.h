#pragma once
// InitialBarrelFTUEItem: the step that points at the first barrels lying
// on the ground. Any resource collected completes it (hidden with its
// animation, saved), whether or not it was showing: it listens from its
// creation to its destruction. Disabling does nothing.

#include "engine/core/event.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

class InitialBarrelFTUEItem : public FTUEItemBase {
public:
    static constexpr const char* INITIAL_BARRELS_FTUE_KEY = "initial_barrels";

    void DisableObject() override {}
    std::string GetFTUEKey() const override { return INITIAL_BARRELS_FTUE_KEY; }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::EventToken m_collectedToken;
};

}  // namespace OilField
