// The two core pop-ups and the connection check that shows one of them.

#include "core_framework/facades/umbrella.h"
#include "core_framework/ui/network_settings_manager.h"
#include "core_framework/ui/pop_up_force_connection.h"
#include "core_framework/ui/pop_up_info.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/ui/text_label.h"

namespace BRCore::UI {

namespace {
std::function<bool()>& Reachability() {
    // Empty until SetReachability is called; IsAirplaneMode then answers false, so the device
    // counts as online.
    static std::function<bool()> reachable;
    return reachable;
}
}  // namespace

// ---- PopUpInfo ----

void PopUpInfo::Init(const std::string& bodyTextOverride) {
    // An empty override leaves the text that the template set.
    if (bodyTextOverride.empty()) return;
    if (engine::TextLabel* label = m_bodyText.Get()) label->SetText(bodyTextOverride);
}

void PopUpInfo::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_bodyText", m_bodyText);
}

// ---- PopUpForceConnection ----

void PopUpForceConnection::OnUpdate() {
    m_timer -= engine::Time::Delta();
    if (m_timer > 0.0f) return;
    // The timer restarts from the full second and drops any overshoot: with 0.3 s frames it runs
    // out on the fourth, so checks come 1.2 s apart.
    m_timer = CHECK_TIME;
    Umbrella::CoreAccess* core = Umbrella::Core();
    // Without core access the device counts as online, so the pop-up closes rather than holding
    // the player. Further checks during the outro do no harm, since Close ignores repeats.
    const bool offline = core ? core->IsAirplaneMode() : false;
    if (!offline) Close();
}

void PopUpForceConnection::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_autoCloseWhenConnection", m_autoCloseWhenConnection);
}

// ---- NetworkSettings ----

bool NetworkSettings::IsAirplaneMode() const {
    const auto& reachable = Reachability();
    return reachable ? !reachable() : false;
}

void NetworkSettings::SetReachability(std::function<bool()> reachable) { Reachability() = std::move(reachable); }

void NetworkSettingsManager::Initialise(CoreUI::IDelegate* delegate, std::unique_ptr<NetworkSettings> settings) {
    m_delegate = delegate;
    // Null settings are replaced by the plain NetworkSettings, so m_settings is set after this
    // call.
    m_settings = settings ? std::move(settings) : std::make_unique<NetworkSettings>();
}

bool NetworkSettingsManager::CheckCanPlay(Callback closedCallback) {
    // Each missing piece below (delegate, pop-up template, settings, enabled rule) lets the player
    // go on. False is returned only after the pop-up has been asked for, and closedCallback is
    // passed on only then; when the answer is true it is dropped without being run.
    if (!IsInAirplaneMode()) return true;
    if (!m_delegate) return true;
    std::shared_ptr<const engine::Template> popup = m_delegate->GetForceConnectionPopUp();
    if (!popup) return true;

    Umbrella::GameSettingsAccess* settingsAccess = Umbrella::GameSettings();
    std::shared_ptr<const GameSettingsBase> settings = settingsAccess ? settingsAccess->GetGameSettings() : nullptr;
    // A dynamic_cast of null gives null, so missing access, missing settings and settings of
    // another kind all end as an empty optional.
    auto* source = dynamic_cast<const IForceConnectionSettingsSource*>(settings.get());
    const std::optional<ForceConnectionSettings> force =
        source ? source->GetForceConnectionSettings() : std::optional<ForceConnectionSettings>{};
    if (!force || !force->enabled) return true;

    Umbrella::CoreAccess* core = Umbrella::Core();
    const Stats::UseStatsManager* stats = core ? core->GetUseStats() : nullptr;
    // Missing statistics count as 0, so any limit above 0 then keeps the pop-up away.
    const int plays = stats ? stats->GetTotalNumberOfPlays() : 0;
    const int boots = stats ? stats->GetNumberOfBoots() : 0;
    const int sessions = stats ? stats->GetNumberOfSessions() : 0;
    // All three limits must be reached. With limits of 3 plays, 2 boots and 1 session, a player
    // with 5 plays, 1 boot and 4 sessions goes on, because 1 is below 2.
    if (plays < force->showAfterXGames || boots < force->showAfterXBoots || sessions < force->showAfterXSessions)
        return true;

    PopUpBase::ShowPopup<PopUpForceConnection>(popup, std::move(closedCallback));
    return false;
}

}  // namespace BRCore::UI
