#pragma once
// TruckFTUEItem: the step that points at the truck. Its key is the truck
// area's id. Disabling switches the truck area off; showing shows the hint,
// then switches the area on, sets its rows up and lets it appear. The
// player's first interaction with the truck completes it: the truck calls
// HideFTUE, which only saves the completion (and calls off a show that is
// still waiting for its delay).

#include "engine/core/object.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

class IFTUEArea;

class TruckFTUEItem : public FTUEItemBase {
public:
    void ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback = {}) override;
    void HideFTUE(bool playAnim) override;
    void DisableObject() override;
    std::string GetFTUEKey() const override;

    void SetArea(IFTUEArea* area);
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<IFTUEArea> m_truckInteractionArea;
};

}  // namespace OilField
