#pragma once
// PopUpCosmeticUnlock: presents one cosmetic item — its display picture and,
// when the template has a name label, its localised name.
//
// Config(item, closeCallback, autoClose, awardOnClose) shows the item. With
// autoClose the pop-up waits CLOSED_DELAY seconds of scaled time, awards,
// calls closeCallback and closes by itself. The collect button awards and
// closes without calling closeCallback. Awarding (only with awardOnClose)
// unlocks and equips the item through the scene's CosmeticManager.
//
// It awards once and closes once: a press during the auto-close wait ends
// the wait (the callback is not called), and presses during the outro are
// ignored. The hardware back button does not close it.

#include <functional>
#include <memory>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class PopUpCosmeticUnlock : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/PopUpCosmeticUnlock";
    static constexpr float CLOSED_DELAY = 2.0f;

    void Config(std::shared_ptr<const CosmeticData> unlockData, Callback closeCallback = {}, bool autoClose = false,
                bool awardOnClose = true);
    void OnCloseButtonPressed();

    bool AllowHardBackButtonPress() const override { return false; }
    const std::shared_ptr<const CosmeticData>& UnlockData() const { return m_unlockData; }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine CloseLater();
    void Award();

    engine::Ref<engine::Image> m_displayImage;
    engine::Ref<engine::TextLabel> m_displayName;
    engine::Ref<engine::Button> m_collectButton;
    Callback m_closeCallback;
    bool m_autoAwardUnlock = false;
    std::shared_ptr<const CosmeticData> m_unlockData;
    bool m_awarded = false;
    engine::RoutineHandle m_autoClose;
};

}  // namespace BRGameplay
