/*
 * Shows a hint together with the truck's area and saves completion under that area's id. Unlike
 * the base, hiding leaves the hint object and the showing mark as they are, so a later ShowFTUE on
 * this item returns at once.
 */
#include "game/tutorial/truck_ftue_item.h"

#include "engine/content/fields.h"
#include "game/tutorial/ftue_area.h"

namespace OilField {

void TruckFTUEItem::SetArea(IFTUEArea* area) {
    engine::Component* owner = AsComponent(area);
    m_truckInteractionArea = owner ? engine::Ref<IFTUEArea>(area, *owner) : engine::Ref<IFTUEArea>();
}

void TruckFTUEItem::ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback) {
    if (m_isShowing) return;
    // Must run before m_isShowing is set below, or the base would return early and start no hint.
    FTUEItemBase::ShowFTUE(delay, std::move(delayCallback));
    if (IFTUEArea* area = m_truckInteractionArea.Get()) {
        // The area is switched on first, then its containers are set up, and only then is it asked
        // to appear.
        SetAreaActive(area, true);
        area->InitializeContainers();
        area->TryAppear();
    }
    m_isShowing = true;
}

void TruckFTUEItem::HideFTUE(bool) {
    // A show still in its delay would otherwise switch the hint on and run the callback after
    // completion.
    CancelPendingShow();
    CompleteFTUE();
}

void TruckFTUEItem::DisableObject() { SetAreaActive(m_truckInteractionArea.Get(), false); }

std::string TruckFTUEItem::GetFTUEKey() const {
    const IFTUEArea* area = m_truckInteractionArea.Get();
    return area ? area->InteractionID() : std::string();
}

void TruckFTUEItem::Reflect(engine::Fields& f) {
    FTUEItemBase::Reflect(f);
    f("m_truckInteractionArea", m_truckInteractionArea);
}

}  // namespace OilField
