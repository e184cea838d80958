#pragma once
// The analytics layer's part of start-up: fills the analytics slot of
// StartupModules with a factory that makes and initialises the
// AnalyticsManager (over the saved-data store, the backend client, the
// engine and an outbox in the data folder), installs the pop-up base's
// record factory ("player_popup"), and the adapters that turn the records
// made elsewhere ("game_loaded" of the load gate, "game_settings_received"
// of the settings manager, the switches' "player_interaction") into this
// layer's.
//
// `settings` answers the "firehoseSettings" record; by default it is read
// from the settings document in force (Brelvo::GetGameSettings). Without
// one, analytics runs without providers.

#include "player_services/analytics/firehose_config.h"

namespace BRCore {
class StartupModules;
}

namespace BRAnalytics {

void RegisterAnalyticsModule(BRCore::StartupModules& modules, FirehoseConfigSource settings = {});

// The "firehoseSettings" record of the settings document in force.
std::optional<FirehoseConfig> FirehoseConfigFromSettingsDocument();

// The pop-up factory and the lower layers' record adapters alone (done by
// RegisterAnalyticsModule too; tests that build the manager themselves call it).
void InstallAnalyticsHooks();

}  // namespace BRAnalytics
