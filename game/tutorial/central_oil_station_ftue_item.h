#pragma once
// CentralOilStationFTUEItem: the step that asks for a hose (or cable) to be
// plugged into a machine. Its key is the station area's id followed by the
// connection kind ("OIL_PIPE" or "CABLE"). Showing shows the hint, then
// listens for any hose connection (which hides it with its animation and
// saves the step) and switches the hose effect on. The effect is off from
// the first frame and again once hidden. Disabling does nothing.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/content/fields.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

class IFTUEArea;

class CentralOilStationFTUEItem : public FTUEItemBase {
public:
    enum class ConnectionType : int32_t { OIL_PIPE = 0, CABLE = 1 };
    static std::string_view ConnectionTypeName(ConnectionType type);

    void ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback = {}) override;
    void HideFTUE(bool playAnim) override;
    void DisableObject() override {}
    std::string GetFTUEKey() const override;

    void SetArea(IFTUEArea* area);
    void SetConnectionType(ConnectionType type) { m_connectionType = type; }
    void SetHoseParticle(engine::SceneObject* particle) { m_hoseParticle = particle; }
    bool IsListeningForConnection() const { return m_listening; }

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    void SetHoseEffect(bool on);

    engine::Ref<IFTUEArea> m_initialCentralOilConstructionArea;
    ConnectionType m_connectionType = ConnectionType::OIL_PIPE;
    engine::Ref<engine::SceneObject> m_hoseParticle;
    engine::EventToken m_pipeConnectedToken;
    bool m_listening = false;
};

}  // namespace OilField

template <>
struct engine::EnumNames<OilField::CentralOilStationFTUEItem::ConnectionType> {
    using Type = OilField::CentralOilStationFTUEItem::ConnectionType;
    static constexpr std::pair<Type, std::string_view> VALUES[] = {{Type::OIL_PIPE, "OIL_PIPE"}, {Type::CABLE, "CABLE"}};
};
