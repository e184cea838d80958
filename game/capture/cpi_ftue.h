#pragma once
// CPIFTUE: the "hold to play" hint of a capture scene. It plays its
// UIAnimator's "CPI_FTUE_In" when created and whenever the finger lifts,
// "CPI_FTUE_Out" when a finger goes down, and switches its object off at
// CPILevelComplete. The UIAnimator sits on the same object.

#include "core_framework/ui/ui_animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "gameplay_toolkit/input/touch_area.h"

namespace OilField {

class CPIFTUE : public engine::Component {
public:
    static constexpr const char* ANIM_CPI_FTUE_IN = "CPI_FTUE_In";
    static constexpr const char* ANIM_CPI_FTUE_OUT = "CPI_FTUE_Out";

    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnInput(BRGameplay::TouchArea::PressType press);
    void Play(const char* state);

    engine::Ref<BRCore::UI::UIAnimator> m_uiAnimator;
    engine::EventToken m_inputToken{};
    engine::EventToken m_completeToken{};
};

}  // namespace OilField
