/*
 * Looks the pop-up's buttons up by object name, counting just those that take a press right now,
 * and gives the first step that still applies; it keeps no state, so the caller asks again after
 * each press.
 */
#include "game/autoplay/consent_answer.h"

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "player_services/consent/pop_up_gdpr.h"

namespace OilField {

ConsentPress NextConsentPress(const BRGDPR::PopUpGDPR& popup) {
    if (popup.IsClosing()) return {};
    auto find = [&](std::string_view name) -> engine::Button* {
        for (engine::Button* button : popup.GetObject().GetComponentsInChildren<engine::Button>())
            if (button->GetObject().Name() == name && button->IsInteractable()) return button;
        return nullptr;
    };
    // Once the tick shows, this test fails even though the box is still there, and the search
    // moves on to Ok.
    if (engine::Button* tick = find("TickBox"); tick && !popup.TickShown()) return {ConsentStep::TICK, tick};
    if (engine::Button* ok = find("Ok")) return {ConsentStep::AGREE, ok};
    if (engine::Button* close = find("Close")) return {ConsentStep::CLOSE, close};
    return {};
}

}  // namespace OilField
