/*
 * Samples per-finger pointer state into three parallel arrays and gates the reads of them on the
 * pop-ups now showing. Initialise sizes the arrays and subscribes to the pop-up events, so until
 * it has run there is nothing to sample and a query answers false. From then on OnUpdate refills
 * the arrays, a routine wipes the one-frame flags, and the event handlers keep the list that
 * AllowInput consults. Sampling goes on while input is blocked, so a finger held throughout reads
 * as held again once the pop-up closes.
 */
#include "core_framework/input/br_input_controller.h"

#include <algorithm>

#include "core_framework/events/core_events.h"
#include "core_framework/input/core_input_interface.h"
#include "core_framework/ui/pop_up_base.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"

namespace BRCore::Input {

namespace {

// Reads the types straight from the template's JSON, without creating an object from it. A missing
// or malformed part yields an empty list, which matches no pop-up.
std::vector<std::string> RootComponentTypes(const engine::Template& t) {
    std::vector<std::string> types;
    const nlohmann::json& root = t.Root();
    if (!root.is_object()) return types;
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return types;
    for (const nlohmann::json& c : *components)
        if (c.is_object() && c.contains("type") && c["type"].is_string()) types.push_back(c["type"].get<std::string>());
    return types;
}

}  // namespace

void BRInputController::Initialise(const CoreInputInterface& inputInterface) {
    // A negative count would become a huge size in the casts below; zero gives empty arrays.
    m_maxFingerCount = std::max(inputInterface.GetMaxFingerCount(), 0);
    m_stopInputDuringAds = inputInterface.GetStopInputDuringAds();
    m_popUpsToStopInput.clear();
    for (const auto& ref : inputInterface.GetPopUpsToStopInput()) {
        // A template that cannot be loaded (logged by the load) blocks nothing.
        auto t = ref.Get();
        m_popUpsToStopInput.push_back(t ? RootComponentTypes(*t) : std::vector<std::string>{});
    }
    m_showingPopUps.clear();
    m_mouseDown.assign(static_cast<size_t>(m_maxFingerCount), false);
    m_mouseDownThisFrame.assign(static_cast<size_t>(m_maxFingerCount), false);
    m_mouseUpThisFrame.assign(static_cast<size_t>(m_maxFingerCount), false);
    // A repeated call refreshes the settings but must not subscribe again, or each event would be
    // handled twice.
    if (!m_initialised) {
        m_shownToken = CoreEvents::PopupShown.Add([this](UI::PopUpBase& p) { OnPopUpShown(p); }, *this);
        m_closedToken = CoreEvents::PopupClosed.Add([this](UI::PopUpBase& p) { OnPopUpClosed(p); }, *this);
        m_initialised = true;
    }
}

void BRInputController::OnEnabled() { StartRoutine(ClearAtEndOfFrames()); }

void BRInputController::OnUpdate() { Sample(); }

void BRInputController::OnDestroyed() {
    CoreEvents::PopupShown.Remove(m_shownToken);
    CoreEvents::PopupClosed.Remove(m_closedToken);
}

void BRInputController::Sample() {
    const engine::PointerInput& input = GetEngine().GetSubsystem<engine::PointerInput>();
    for (int i = 0; i < static_cast<int>(m_mouseDown.size()); ++i) {
        m_mouseDownThisFrame[i] = input.GetPointerDown(i);
        m_mouseDown[i] = input.GetPointer(i);
        m_mouseUpThisFrame[i] = input.GetPointerUp(i);
    }
}

void BRInputController::ClearFrameFlags() {
    // m_mouseDown is left alone, since a held finger stays held past the end of the frame.
    std::fill(m_mouseDownThisFrame.begin(), m_mouseDownThisFrame.end(), false);
    std::fill(m_mouseUpThisFrame.begin(), m_mouseUpThisFrame.end(), false);
}

engine::Routine BRInputController::ClearAtEndOfFrames() {
    for (;;) {
        co_await engine::EndOfFrame{};
        ClearFrameFlags();
    }
}

bool BRInputController::AllowInput(const std::vector<bool>& buttonArray, int button) const {
    if (button < 0 || button >= static_cast<int>(buttonArray.size())) return false;
    return buttonArray[static_cast<size_t>(button)] && !m_interstitialShowing && !ShowingPopUp();
}

void BRInputController::OnPopUpShown(UI::PopUpBase& popUp) {
    const std::string& type = popUp.TypeName();
    if (type.empty()) return;
    for (const auto& types : m_popUpsToStopInput) {
        if (std::find(types.begin(), types.end(), type) != types.end()) {
            m_showingPopUps.emplace_back(&popUp);
            // One entry per show, even when two templates list the type, because a close erases
            // just one.
            return;
        }
    }
}

void BRInputController::OnPopUpClosed(UI::PopUpBase& popUp) {
    auto it = std::find_if(m_showingPopUps.begin(), m_showingPopUps.end(),
                           [&](const engine::Ref<UI::PopUpBase>& p) { return p.Get() == &popUp; });
    // A pop-up that matched no template was not added, so its close erases nothing.
    if (it != m_showingPopUps.end()) m_showingPopUps.erase(it);
    m_interstitialShowing = false;
}

}  // namespace BRCore::Input
