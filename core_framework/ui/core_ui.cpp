/*
 * Passes the core UI service's calls on to a delegate that may be null, and implements that
 * delegate as a scene component. A canvas set on the service goes through the delegate into the
 * component, which stores it and then raises the change event.
 */
#include "core_framework/ui/core_ui.h"

#include "core_framework/events/core_events.h"
#include "core_framework/ui/core_ui_interface.h"
#include "core_framework/ui/pop_up_info.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace BRCore::UI {

void CoreUI::ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) {
    if (!m_delegate) {
        // No pop-up can be shown, so none will ever close: call back at once.
        if (closedCallback) closedCallback();
        return;
    }
    // The callback is moved into the pop-up here, so this function must not use it afterwards. The
    // result can be null, hence the check before Init.
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(m_delegate->GetInfoPopUp(), std::move(closedCallback));
    if (popup) popup->Init(overrideBodyText);
}

engine::Canvas* CoreUI::GetCanvas() const { return m_delegate ? m_delegate->GetCanvas() : nullptr; }

void CoreUI::SetCanvas(engine::Canvas* canvas) {
    if (m_delegate) m_delegate->SetCanvas(canvas);
}

void CoreUI::SetCanvasDontDestroy() {
    if (m_delegate) m_delegate->SetCanvasToDontDestroy();
}

// ---- CoreUIInterface ----

void CoreUIInterface::SetCanvas(engine::Canvas* canvas) {
    m_canvas = engine::Ref<engine::Canvas>(canvas);
    // Raised after the store, so a handler that asks for the canvas gets the new one.
    CoreEvents::SendOnCanvasChangedEvent();
}

void CoreUIInterface::SetCanvasToDontDestroy() {
    engine::Canvas* canvas = m_canvas.Get();
    if (!canvas) return;
    engine::SceneObject& root = canvas->GetTransform().Root().GetObject();
    canvas->GetEngine().KeepAcrossSceneLoads(root);
}

void CoreUIInterface::Reflect(engine::Fields& f) {
    f("m_templateInfoPopUp", m_templateInfoPopUp);
    f("m_templateForceConnectionPopUp", m_templateForceConnectionPopUp);
    f("m_templateIDFA", m_templateIDFA);
    f("m_templateBrelvoIDFA", m_templateBrelvoIDFA);
    f("m_canvas", m_canvas);
}

}  // namespace BRCore::UI
