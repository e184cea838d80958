/*
 * Subscribes after the base set-up has looked up the hint's animator, which HideFTUE(true) uses;
 * the kept token ends the subscription on destruction.
 */
#include "game/tutorial/initial_barrel_ftue_item.h"

#include "game/events/gameplay_events.h"

namespace OilField {

void InitialBarrelFTUEItem::OnCreated() {
    FTUEItemBase::OnCreated();
    m_collectedToken = GameplayEvents::ResourceCollectedEvent.Add([this] { HideFTUE(true); }, *this);
}

void InitialBarrelFTUEItem::OnDestroyed() { GameplayEvents::ResourceCollectedEvent.Remove(m_collectedToken); }

}  // namespace OilField
