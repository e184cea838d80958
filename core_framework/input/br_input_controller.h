#pragma once
// BRInputController: the per-finger press state everything above the core
// reads (through Umbrella::Core() and BRInput), held back while a blocking
// pop-up shows.
//
// Each frame it samples fingers 0 .. m_maxFingerCount - 1 from the engine's
// pointer input in the earliest update slot, so every other component's
// update of the frame sees the same answer; at the end of the frame, after
// every update and late update, the pressed and released flags are cleared.
// A press or release is therefore visible only between the sample and the
// end of that frame's updates.
//
// Blocking: when a pop-up shows whose class is exactly the class of a
// template in m_popUpsToStopInput (first match in list order), it joins
// m_showingPopUps; each close takes one entry out. So a blocking pop-up
// shown twice blocks until it has been closed twice, and a pop-up of a
// class derived from a listed one does not block. The class of a template
// is its root object's component types: a shown pop-up matches when its
// registered type name is one of them.
//
// Every question answers false for a finger outside [0, m_maxFingerCount),
// while a blocking pop-up shows, or while an interstitial advert shows
// (nothing sets that in this build; a closing pop-up clears it).

#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace BRCore::UI {
class PopUpBase;
}

namespace BRCore::Input {

class CoreInputInterface;

class BRInputController : public engine::Component, public IInputController {
public:
    void Initialise(const CoreInputInterface& inputInterface);

    int UpdateOrder() const override { return engine::UpdateSlot::EARLIEST; }
    void OnEnabled() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    bool GetMouseButtonDown(int fingerIndex) const override { return AllowInput(m_mouseDownThisFrame, fingerIndex); }
    bool GetMouseButton(int fingerIndex) const override { return AllowInput(m_mouseDown, fingerIndex); }
    bool GetMouseButtonUp(int fingerIndex) const override { return AllowInput(m_mouseUpThisFrame, fingerIndex); }

    bool AllowInput(const std::vector<bool>& buttonArray, int button) const;
    bool ShowingPopUp() const { return !m_showingPopUps.empty(); }
    int GetMaxFingerCount() const { return m_maxFingerCount; }

private:
    void Sample();
    void ClearFrameFlags();
    void OnPopUpShown(UI::PopUpBase& popUp);
    void OnPopUpClosed(UI::PopUpBase& popUp);
    engine::Routine ClearAtEndOfFrames();

    std::vector<bool> m_mouseDown;
    std::vector<bool> m_mouseDownThisFrame;
    std::vector<bool> m_mouseUpThisFrame;
    bool m_interstitialShowing = false;
    std::vector<engine::Ref<UI::PopUpBase>> m_showingPopUps;
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    // Per blocking template: the component types of its root object.
    std::vector<std::vector<std::string>> m_popUpsToStopInput;
    engine::EventToken m_shownToken, m_closedToken;
    bool m_initialised = false;
};

}  // namespace BRCore::Input
