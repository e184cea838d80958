/*
 * Carries one analytics event across the button's life. The click handler only sets a flag, the
 * first frame stores the key of the opened event, and destruction uses that key to fill in the
 * rest and close it. A key below 0 means that no event is open.
 */
#include "gameplay_toolkit/widgets/in_game_rv_offered_analytics_button.h"

#include <memory>

#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/ui/button.h"
#include "player_services/analytics/generic_event.h"

namespace BRGameplay {

void InGameRVOfferedAnalyticsButton::OnCreated() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { m_accepted = true; }, *this);
}

void InGameRVOfferedAnalyticsButton::OnFirstFrame() {
    auto* analytics = BRCore::Umbrella::Analytics();
    if (!analytics) return;
    auto event = std::make_shared<BRAnalytics::GenericEvent>(std::string(EVENT_NAME));
    // Without a game core the event is still opened, just without level and stage.
    if (auto* gameCore = BRCore::Umbrella::GameCore()) {
        event->SetIntParam(0, gameCore->ProgressManager().GetCurrentLevel());
        event->SetIntParam(1, gameCore->ProgressManager().GetCurrentStage());
    }
    m_evKey = analytics->AddEventWithKey(event);
}

void InGameRVOfferedAnalyticsButton::OnDestroyed() {
    BaseBehaviour::OnDestroyed();
    auto* analytics = BRCore::Umbrella::Analytics();
    if (m_evKey < 0 || !analytics) return;
    if (auto* event = analytics->GetOrJoinEventWithKey<BRAnalytics::GenericEvent>(m_evKey)) {
        event->SetEventName(std::string(EVENT_NAME));
        event->SetStringParam(0, m_offerReward);
        event->SetBoolParam(0, m_accepted);
        analytics->CloseEventWithKey<BRAnalytics::GenericEvent>(m_evKey);
    }
    // A second call would now stop at the key check above.
    m_evKey = -1;
}

void InGameRVOfferedAnalyticsButton::Reflect(engine::Fields& f) { f("m_offerReward", m_offerReward); }

}  // namespace BRGameplay
