/*
 * Ties analytics into start-up without building anything yet: the hooks and record adapters go in
 * at registration, then a factory is stored in the analytics slot. The manager comes into being
 * only when that factory is called with the bootstrap, which supplies its store, engine and
 * server. The settings source travels along as a callable, so the record is looked up when it is
 * asked for and not at registration.
 */
#include "player_services/analytics/analytics_module.h"

#include "backend_client/server/server.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "core_framework/ui/pop_up_base.h"
#include "engine/platform/paths.h"
#include "game_settings/document/game_settings.h"
#include "game_settings/manager/game_settings_received_schema.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/analytics/open_schemas.h"
#include "player_services/interaction/player_interaction_log.h"

namespace BRAnalytics {

void InstallAnalyticsHooks() {
    BRCore::UI::PopUpBase::SetSchemaFactory(
        {typeid(PlayerPopupSchema), []() -> std::shared_ptr<BRCore::UI::IPopupSchema> {
             return std::make_shared<PlayerPopupSchema>();
         }});
    // The static_cast in each adapter has no check of its own. It relies on the adapter being
    // filed under the same type that it casts to, so the typeid and the cast must be changed
    // together.
    AnalyticsManager::RegisterRecordAdapter(
        typeid(BRGameCore::LoadGame::GameLoadedSchema), [](const BRCore::IAnalyticsEvent& e) -> std::shared_ptr<BaseSchema> {
            const auto& loaded = static_cast<const BRGameCore::LoadGame::GameLoadedSchema&>(e);
            return std::make_shared<GameLoadedSchema>(loaded.GameBootCount(), loaded.GameSettingsReceived());
        });
    AnalyticsManager::RegisterRecordAdapter(
        typeid(BRGameSettings::GameSettings::GameSettingsReceivedSchema),
        [](const BRCore::IAnalyticsEvent& e) -> std::shared_ptr<BaseSchema> {
            const auto& received = static_cast<const BRGameSettings::GameSettings::GameSettingsReceivedSchema&>(e);
            return std::make_shared<GameSettingsReceivedSchema>(received.GameSettingsDuration(), received.GameBootCount());
        });
    AnalyticsManager::RegisterRecordAdapter(
        typeid(BRServices::PlayerInteractionRecord), [](const BRCore::IAnalyticsEvent& e) -> std::shared_ptr<BaseSchema> {
            const auto& interaction = static_cast<const BRServices::PlayerInteractionRecord&>(e);
            return std::make_shared<PlayerInteractionSchema>(interaction.system, interaction.action, interaction.value);
        });
}

// Answers nullopt both when there is no document and when the document has no firehose record, so
// callers cannot tell the two apart.
std::optional<FirehoseConfig> FirehoseConfigFromSettingsDocument() {
    auto document = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
    if (!document || !document->firehoseSettings) return std::nullopt;
    // The reference points into the document, so the local that holds the document has to stay in
    // scope until the config has been built.
    const auto& record = *document->firehoseSettings;
    return FirehoseConfig{record.enabled, record.countToSend, record.apiEndPoint, record.debugMode};
}

void RegisterAnalyticsModule(BRCore::StartupModules& modules, FirehoseConfigSource settings) {
    // The hooks go in now, not in the factory, so a pop-up or record made before the manager
    // exists already finds them.
    InstallAnalyticsHooks();
    if (!settings) settings = FirehoseConfigFromSettingsDocument;
    // The source is captured by value because the factory runs after this function has returned.
    modules.analytics = [settings](BRCore::Bootstrap& boot) -> std::unique_ptr<BRCore::IAnalyticsManager> {
        AnalyticsManager::Context context;
        // The store, engine and server are handed over as plain pointers, so they have to outlive
        // the manager's use of them.
        context.store = boot.SaveData();
        context.settings = settings;
        context.firehose.engine = &boot.GetEngine();
        // The cast gives null when the bootstrap has no server or one of another class.
        context.firehose.server = dynamic_cast<BRServer::Server*>(boot.Server());
        context.firehose.outboxFile = engine::DataFolder() / AnalyticsOutbox::FILE_NAME;
        auto manager = std::make_unique<AnalyticsManager>(std::move(context));
        manager->Initialize();
        return manager;
    };
}

}  // namespace BRAnalytics
