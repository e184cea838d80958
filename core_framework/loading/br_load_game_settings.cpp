/*
 * Runs a countdown against the arrival of game settings and gives up this component's hold on the
 * loading screen when either ends the wait. OnFirstFrame takes the hold, subscribes and sets the
 * countdown, which OnUpdate then drains. Both endings log before they let go, but only the
 * time-out raises OnTimerRunOut, which the splash takes as leave to load the main scene.
 */
#include "core_framework/loading/br_load_game_settings.h"

#include <algorithm>

#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"

namespace BRGameCore::LoadGame {

using BRGameSettings::GameSettings::GameSettingsEvents;

namespace {
BRCore::Stats::UseStatsManager* UseStats() {
    auto* core = BRCore::Umbrella::Core();
    return core ? core->GetUseStats() : nullptr;
}
}  // namespace

void BRLoadGameSettings::OnFirstFrame() {
    if (auto* gameCore = BRCore::Umbrella::GameCore()) gameCore->RegisterObject(*this);
    m_settingsToken = GameSettingsEvents::GameSettingsUpdated.Add([this] { HandleGameSettingsUpdated(); }, *this);
    m_listening = true;
    m_timeRemaining = static_cast<float>(ChooseWaitMs()) / 1000.0f;
    LoadingStartTime = engine::Clock::NowMs();
}

// Missing stats count as a first boot. From boot 2 on, a record of 3000 gives a 3.0 s countdown;
// null settings pass through the cast as null and end at the 1000 ms default.
int64_t BRLoadGameSettings::ChooseWaitMs() {
    auto* stats = UseStats();
    if (!stats || stats->GetNumberOfBoots() < 2) return TIME_WAIT_MS_FIRST_BOOT;
    auto settings = Brelvo::GetGameSettings();
    const auto* source = dynamic_cast<const ILoadGameSettingsSource*>(settings.get());
    const LoadGameSettings* record = source ? source->GetLoadGameSettings() : nullptr;
    return record ? record->timeoutOnSubsequentBoots : TIME_WAIT_MS_OTHER_BOOT;
}

void BRLoadGameSettings::OnUpdate() {
    if (m_timeRemaining <= 0) return;
    // A 2 s stall takes off just 1/30 s, so a 1000 ms wait lasts about 30 frames or more.
    m_timeRemaining -= std::min(GetEngine().GetTime().UnscaledDelta(), LONGEST_FRAME_SECONDS);
    // Within a hundred-thousandth of a second counts as run out, so float
    // sums of frame times end the wait on the frame that reaches it.
    if (m_timeRemaining <= TIME_EPSILON_SECONDS) {
        m_timeRemaining = 0;
        TimeRanOut();
    }
}

void BRLoadGameSettings::LogGameLoaded(bool settingsReceived) {
    auto* stats = UseStats();
    if (!stats) return;
    if (auto* analytics = BRCore::Umbrella::Analytics())
        analytics->AddEvent(std::make_shared<GameLoadedSchema>(stats->GetNumberOfBoots(), settingsReceived));
}

// Letting go comes last: if this is the final hold, the load manager destroys the screen that
// carries this component.
void BRLoadGameSettings::TimeRanOut() {
    LogGameLoaded(false);
    OnTimerRunOut.Send();
    UnregisterObject();
}

void BRLoadGameSettings::HandleGameSettingsUpdated() {
    LogGameLoaded(true);
    UnregisterObject();
}

void BRLoadGameSettings::UnregisterObject() {
    if (auto* gameCore = BRCore::Umbrella::GameCore()) gameCore->UnregisterObject(*this);
}

void BRLoadGameSettings::OnDestroyed() {
    // The handler captures this, so it must not outlive the component. The flag skips the removal
    // if OnFirstFrame never ran.
    if (m_listening) GameSettingsEvents::GameSettingsUpdated.Remove(m_settingsToken);
    m_listening = false;
}

void BRLoadGameSettings::ResetForTesting() {
    LoadingStartTime = -1;
    OnTimerRunOut.RemoveAll();
}

}  // namespace BRGameCore::LoadGame
