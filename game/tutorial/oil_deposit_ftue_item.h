#pragma once
// OilDepositFTUEItem: the step that points at an oil deposit until it is drilled.
// Its key is the area's id. Disabling switches the area off; showing
// switches it on, asks to be told when it is paid (then the hint goes with
// its animation and the step is saved complete), then shows the hint.

#include "engine/core/object.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

class IFTUEArea;

class OilDepositFTUEItem : public FTUEItemBase {
public:
    void ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback = {}) override;
    void DisableObject() override;
    std::string GetFTUEKey() const override;

    IFTUEArea* GetArea() const { return m_oilDeposit.Get(); }
    void SetArea(IFTUEArea* area);
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<IFTUEArea> m_oilDeposit;
};

}  // namespace OilField
