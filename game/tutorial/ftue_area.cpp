/*
 * Reaches an area's scene object by casting across to its component; a null area stays null
 * through the cast.
 */
#include "game/tutorial/ftue_area.h"

#include "engine/core/component.h"

namespace OilField {

engine::Component* AsComponent(IFTUEArea* area) { return dynamic_cast<engine::Component*>(area); }

void SetAreaActive(IFTUEArea* area, bool active) {
    if (engine::Component* c = AsComponent(area)) c->GetObject().SetActive(active);
}

}  // namespace OilField
