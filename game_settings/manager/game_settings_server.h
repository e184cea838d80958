#pragma once
// GameSettingsServer: the settings request of the settings manager. Each
// GetGameSettings queues GET "games-settings" with the given cache time;
// the backend client answers through the delegate, in slot order: success
// (a fresh reply, or a cached one young enough), cache (an older cached
// reply, handed over before the request is sent) and failure.
//
// Answers may come synchronously inside GetGameSettings (from the cache).
// Without a backend client for the run nothing is sent and nothing answers.
// The handler may die before its queued requests: their answers then go
// nowhere.

#include <cstdint>
#include <memory>

namespace BRServer {
class Server;
class ResponseObjectHandler;
}  // namespace BRServer

namespace BRGameSettings::GameSettings {

class GameSettingsServer {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetGameSettingsSuccess(std::shared_ptr<BRServer::ResponseObjectHandler> view) = 0;
        virtual void GetGameSettingsCache(std::shared_ptr<BRServer::ResponseObjectHandler> view) = 0;
        virtual void GetGameSettingsFail() = 0;
    };

    // `server` may be null (no backend this run).
    GameSettingsServer(IDelegate& delegate, BRServer::Server* server) : m_delegate(delegate), m_server(server) {}

    // cacheTimeMs: a cached reply younger than this counts as fresh.
    void GetGameSettings(int32_t cacheTimeMs);

private:
    IDelegate& m_delegate;
    BRServer::Server* m_server;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace BRGameSettings::GameSettings
