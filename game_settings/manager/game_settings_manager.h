#pragma once
// GameSettingsManager: owns the settings document in force for the whole
// run. Start-up makes it once, with the run's backend client (or none), and
// calls Initialise with the boot scene's GameSettingsInterface; the settings
// facade forwards every read to GetGameSettings.
//
// There is no timer and no thread: reads refresh the document lazily.
//  - A read more than GAME_SETTINGS_REQUEST_DELAY ms after the last
//    successful answer (always, before the first), with no request
//    outstanding, asks the backend client for "games-settings". The cache
//    time is GAME_SETTINGS_REQUEST_CACHE_TIME once settings are held, 0
//    before.
//  - The backend client may answer inside that read: a cached reply young
//    enough is a success at once (so GameSettingsUpdated runs inside the
//    reader's call), an older one is handed over as the document in force
//    before the request goes out. The read answers the document as it is
//    afterwards. Before the player exists the request is not sent and stays
//    outstanding until the new player asks again.
//  - Success: the document the cache holds after its merge (a reply that is
//    not newer leaves the cached copy, which is put in force all the same),
//    the cache snapshot written, GameSettingsUpdated raised and
//    "game_settings_received" logged. A success without a settings document
//    updates the times and raises nothing.
//  - Failure: the next read asks again once the delay has passed (before
//    the first success, at once).
//  - A new player: asks again at once with cache time 0, also while a
//    request is outstanding.
// Until anything arrives, the embedded document (the interface's asset) or
// the constructor defaults are in force.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/service_modules.h"
#include "engine/core/event.h"
#include "game_settings/document/game_settings.h"
#include "game_settings/manager/game_settings_server.h"

namespace BRServer {
class Server;
}

namespace BRGameSettings::GameSettings {

class GameSettingsManager final : public BRCore::IGameSettingsManager, public GameSettingsServer::IDelegate {
public:
    static constexpr int32_t GAME_SETTINGS_REQUEST_DELAY = 600000;       // ms
    static constexpr int32_t GAME_SETTINGS_REQUEST_CACHE_TIME = 540000;  // ms

    // Where the document in force came from.
    enum class Source {
        DEFAULTS,  // the constructor's: no embedded document
        EMBEDDED,  // the boot scene's asset
        CACHE,     // a cached reply, handed over while the backend is asked
        BACKEND,   // a successful answer (the cache's copy when the reply was not newer)
    };
    static const char* SourceName(Source source);

    // Supplies the embedded document (null: none).
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<GameSettings> GetGameSettings() = 0;
    };

    // `server` may be null: no backend this run, the embedded settings stay.
    explicit GameSettingsManager(BRServer::Server* server);
    ~GameSettingsManager() override;

    void Initialise(IDelegate* delegate);

    // The document in force; may start a refresh; never waits. Never null.
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override;
    // The same read, typed.
    std::shared_ptr<const GameSettings> GetSettings();
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }
    void DoOnApplicationPause(bool paused);

    bool HasSettings() const { return m_hasSettings; }
    // The next read asks again, with cache time 0.
    void InvalidateSettings();
    bool RequestSent() const { return m_requestSent; }
    int64_t LastGameSettingsRequestTime() const { return m_lastGameSettingsRequestTime; }
    int64_t TotalTimeInPause() const { return m_totalTimeInPause; }
    Source GetSource() const { return m_source; }

    // GameSettingsServer::IDelegate
    void GetGameSettingsSuccess(std::shared_ptr<BRServer::ResponseObjectHandler> view) override;
    void GetGameSettingsCache(std::shared_ptr<BRServer::ResponseObjectHandler> view) override;
    void GetGameSettingsFail() override;

    // The backend registered this install's player.
    void HandleNewPlayer();

private:
    void Request();
    void SendGameSettingsReceived();

    std::shared_ptr<GameSettings> m_gameSettings = std::make_shared<GameSettings>();
    Source m_source = Source::DEFAULTS;
    int64_t m_lastGameSettingsRequestTime = 0;
    bool m_requestSent = false;
    bool m_hasSettings = false;
    IDelegate* m_delegate = nullptr;
    BRServer::Server* m_serverClient;
    GameSettingsServer m_server;
    int64_t m_totalTimeInPause = 0;
    int64_t m_lastPauseTime = 0;
    engine::EventToken m_newPlayerToken{};
    bool m_listening = false;
};

// The settings in force as the services read them (through the facade, so
// the read may refresh them): null only while the run has no settings
// manager.
inline std::shared_ptr<const GameSettings> CurrentGameSettings() { return Brelvo::GetGameSettings<GameSettings>(); }

}  // namespace BRGameSettings::GameSettings
