/*
 * Adds a hose effect to the base hint and hides both when a hose is connected. The first showing
 * subscribes to the connection event, and the subscription lasts until the item is destroyed, not
 * just until the hint is hidden.
 */
#include "game/tutorial/central_oil_station_ftue_item.h"

#include "game/events/gameplay_events.h"
#include "game/tutorial/ftue_area.h"

namespace OilField {

std::string_view CentralOilStationFTUEItem::ConnectionTypeName(ConnectionType type) {
    return type == ConnectionType::CABLE ? "CABLE" : "OIL_PIPE";
}

// A null area, or one that is not a component, clears the reference.
void CentralOilStationFTUEItem::SetArea(IFTUEArea* area) {
    engine::Component* owner = AsComponent(area);
    m_initialCentralOilConstructionArea = owner ? engine::Ref<IFTUEArea>(area, *owner) : engine::Ref<IFTUEArea>();
}

// An area with the id "station" and a cable gives "stationCABLE"; without an area the key is the
// kind alone.
std::string CentralOilStationFTUEItem::GetFTUEKey() const {
    const IFTUEArea* area = m_initialCentralOilConstructionArea.Get();
    return (area ? area->InteractionID() : std::string()) + std::string(ConnectionTypeName(m_connectionType));
}

void CentralOilStationFTUEItem::ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback) {
    if (m_isShowing) return;
    FTUEItemBase::ShowFTUE(delay, std::move(delayCallback));
    // The item can be shown again after hiding. A second subscription would overwrite the only
    // token that can remove the first.
    if (!m_listening) {
        m_pipeConnectedToken = GameplayEvents::PipeConnectedEvent.Add([this] { HideFTUE(true); }, *this);
        m_listening = true;
    }
    SetHoseEffect(true);
}

void CentralOilStationFTUEItem::HideFTUE(bool playAnim) {
    FTUEItemBase::HideFTUE(playAnim);
    SetHoseEffect(false);
}

void CentralOilStationFTUEItem::OnFirstFrame() { SetHoseEffect(false); }

void CentralOilStationFTUEItem::OnDestroyed() {
    if (m_listening) GameplayEvents::PipeConnectedEvent.Remove(m_pipeConnectedToken);
    m_listening = false;
}

void CentralOilStationFTUEItem::SetHoseEffect(bool on) {
    if (engine::SceneObject* effect = m_hoseParticle.Get()) effect->SetActive(on);
}

void CentralOilStationFTUEItem::Reflect(engine::Fields& f) {
    FTUEItemBase::Reflect(f);
    f("m_initialCentralOilConstructionArea", m_initialCentralOilConstructionArea);
    f("m_connectionType", m_connectionType);
    f("m_hoseParticle", m_hoseParticle);
}

}  // namespace OilField
