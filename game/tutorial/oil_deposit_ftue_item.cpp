/*
 * Ties a hint to a construction area: showing switches the area on, and the area's build report
 * leads back to HideFTUE, which saves completion under the area's id. Showing, disabling and the
 * key all read the one area reference.
 */
#include "game/tutorial/oil_deposit_ftue_item.h"

#include "engine/content/fields.h"
#include "game/tutorial/ftue_area.h"

namespace OilField {

void OilDepositFTUEItem::SetArea(IFTUEArea* area) {
    // The reference needs the component that owns the interface; an area without one clears the
    // reference.
    engine::Component* owner = AsComponent(area);
    m_oilDeposit = owner ? engine::Ref<IFTUEArea>(area, *owner) : engine::Ref<IFTUEArea>();
}

void OilDepositFTUEItem::ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback) {
    if (m_isShowing) return;  // one completion callback per showing
    if (IFTUEArea* area = m_oilDeposit.Get()) {
        SetAreaActive(area, true);
        // The area may outlive this item, so the callback holds a checked reference instead of
        // `this`.
        engine::Ref<FTUEItemBase> self = this;
        area->ListenForBuild([self] {
            if (FTUEItemBase* item = self.Get()) item->HideFTUE(true);
        });
    }
    // The base marks the item as showing. Setting the mark before this call would make the base
    // return without starting the hint.
    FTUEItemBase::ShowFTUE(delay, std::move(delayCallback));
}

void OilDepositFTUEItem::DisableObject() { SetAreaActive(m_oilDeposit.Get(), false); }

std::string OilDepositFTUEItem::GetFTUEKey() const {
    const IFTUEArea* area = m_oilDeposit.Get();
    return area ? area->InteractionID() : std::string();
}

void OilDepositFTUEItem::Reflect(engine::Fields& f) {
    FTUEItemBase::Reflect(f);
    f("m_oilDeposit", m_oilDeposit);
}

}  // namespace OilField
