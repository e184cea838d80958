/*
 * Queues one settings request per call and passes the answer that arrives on to the delegate,
 * behind a liveness check.
 */
#include "game_settings/manager/game_settings_server.h"

#include "backend_client/features/request_builders.h"
#include "backend_client/server/server.h"

namespace BRGameSettings::GameSettings {

void GameSettingsServer::GetGameSettings(int32_t cacheTimeMs) {
    if (!m_server) return;
    BRServer::Requests::BaseOptions options;
    options.cacheTimeOut = cacheTimeMs;
    // The callbacks capture no `this`: they hold a weak reference to m_alive, which expires with
    // the handler, so a late answer never reaches the delegate pointer.
    std::weak_ptr<char> alive = m_alive;
    IDelegate* delegate = &m_delegate;
    BRServer::Requests::GameSettingsRequest::RequestGameSettings(
        *m_server, options,
        [alive, delegate](const BRCore::JsonObject&) {
            if (!alive.expired()) delegate->GetGameSettingsFail();
        },
        [alive, delegate](std::shared_ptr<BRServer::ResponseObjectHandler> view) {
            if (!alive.expired()) delegate->GetGameSettingsSuccess(std::move(view));
        },
        [alive, delegate](std::shared_ptr<BRServer::ResponseObjectHandler> view) {
            if (!alive.expired()) delegate->GetGameSettingsCache(std::move(view));
        });
}

}  // namespace BRGameSettings::GameSettings
