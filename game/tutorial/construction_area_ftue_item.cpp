/*
 * Ties a hint to an interaction area. Showing the hint switches the area on and waits for its
 * build, which hides the hint again; disabling switches the area off. The step's key is the area's
 * own id, or empty without an area.
 */
#include "game/tutorial/construction_area_ftue_item.h"

#include "engine/content/fields.h"
#include "game/tutorial/ftue_area.h"

namespace OilField {

void ConstructionAreaFTUEItem::SetArea(IFTUEArea* area) {
    engine::Component* owner = AsComponent(area);
    m_constructionArea = owner ? engine::Ref<IFTUEArea>(area, *owner) : engine::Ref<IFTUEArea>();
}

void ConstructionAreaFTUEItem::ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback) {
    if (m_isShowing) return;  // one completion callback per showing
    if (IFTUEArea* area = m_constructionArea.Get()) {
        SetAreaActive(area, true);
        // Weak, because the area keeps the callback and may outlive this item.
        engine::Ref<FTUEItemBase> self = this;
        area->ListenForBuild([self] {
            if (FTUEItemBase* item = self.Get()) item->HideFTUE(true);
        });
    }
    FTUEItemBase::ShowFTUE(delay, std::move(delayCallback));
}

// SetAreaActive accepts null, so a missing area needs no check.
void ConstructionAreaFTUEItem::DisableObject() { SetAreaActive(m_constructionArea.Get(), false); }

std::string ConstructionAreaFTUEItem::GetFTUEKey() const {
    const IFTUEArea* area = m_constructionArea.Get();
    return area ? area->InteractionID() : std::string();
}

void ConstructionAreaFTUEItem::Reflect(engine::Fields& f) {
    FTUEItemBase::Reflect(f);
    f("m_constructionArea", m_constructionArea);
}

}  // namespace OilField
