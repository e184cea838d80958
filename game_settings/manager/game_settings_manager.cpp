/*
 * Holds the settings document in force and replaces it as answers arrive: the delegate's document
 * or the defaults at first, then a cached copy, then the backend's. Reading the settings is what
 * drives the refresh: a read after the delay sends a request, yet returns at once with the
 * document at hand. The success, cache and fail callbacks then update that document and the flags
 * that decide when the next request may go out.
 */
#include "game_settings/manager/game_settings_manager.h"

#include "backend_client/events/server_events.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/platform/clock.h"
#include "game_settings/manager/game_settings_received_schema.h"

namespace BRGameSettings::GameSettings {

GameSettingsManager::GameSettingsManager(BRServer::Server* server)
    : m_serverClient(server), m_server(*this, server) {}

GameSettingsManager::~GameSettingsManager() {
    // The handler captures this manager, so it must not outlive it. The token means something only
    // once Initialise has registered.
    if (m_listening) BRServer::ServerEvents::NewPlayer.Remove(m_newPlayerToken);
}

void GameSettingsManager::Initialise(IDelegate* delegate) {
    m_delegate = delegate;
    // A repeated call must not add a second handler, which would send two requests for each new
    // player. The delegate and the document are still replaced each time.
    if (!m_listening) {
        m_newPlayerToken =
            BRServer::ServerEvents::NewPlayer.Add([this](std::shared_ptr<BRServer::Requests::Player>) {
                HandleNewPlayer();
            });
        m_listening = true;
    }
    std::shared_ptr<GameSettings> embedded = m_delegate ? m_delegate->GetGameSettings() : nullptr;
    // Worked out before the next line, which moves the pointer out of `embedded` and leaves it
    // null.
    m_source = embedded ? Source::EMBEDDED : Source::DEFAULTS;
    m_gameSettings = embedded ? std::move(embedded) : std::make_shared<GameSettings>();
}

const char* GameSettingsManager::SourceName(Source source) {
    switch (source) {
        case Source::DEFAULTS: return "defaults";
        case Source::EMBEDDED: return "embedded";
        case Source::CACHE: return "cache";
        case Source::BACKEND: return "backend";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new source lacks a name.
    return "?";
}

std::shared_ptr<const BRCore::GameSettingsBase> GameSettingsManager::GetGameSettings() { return GetSettings(); }

std::shared_ptr<const GameSettings> GameSettingsManager::GetSettings() {
    const int64_t now = engine::Clock::NowMs();
    // The delay counts from the last success, not from the last attempt, and the flag keeps a
    // second request from starting while one is outstanding.
    if (now - m_lastGameSettingsRequestTime > GAME_SETTINGS_REQUEST_DELAY && !m_requestSent) Request();
    // A cached document handed over during the request is already the answer.
    return m_gameSettings;
}

void GameSettingsManager::Request() {
    // Set before the call, because a callback may run inside it. Set afterwards, it would undo the
    // clearing done by an immediate answer and block later requests from GetSettings.
    m_requestSent = true;
    m_server.GetGameSettings(m_hasSettings ? GAME_SETTINGS_REQUEST_CACHE_TIME : 0);
}

// Only makes the next GetSettings ask again once no request is outstanding. The old document stays
// in force until an answer replaces it, so callers are not left without one.
void GameSettingsManager::InvalidateSettings() {
    m_lastGameSettingsRequestTime = 0;
    m_hasSettings = false;
}

void GameSettingsManager::HandleNewPlayer() {
    m_lastGameSettingsRequestTime = 0;
    m_hasSettings = false;
    // Also while a request is outstanding: before the player existed it
    // could not be sent; the queue joins it to an equal one in flight.
    Request();
}

namespace {

// Null when the view holds no settings document in the places looked at; both callers then keep
// the one they have.
std::shared_ptr<GameSettings> SettingsOf(const BRServer::ResponseObjectHandler& view, bool helpersFirst) {
    if (helpersFirst)
        if (auto helper = view.GetHelperObject<GameSettings>()) return helper;
    return view.GetHit<GameSettings>(GameSettings::OBJECT_ID);
}

}  // namespace

void GameSettingsManager::GetGameSettingsSuccess(std::shared_ptr<BRServer::ResponseObjectHandler> view) {
    m_requestSent = false;
    m_hasSettings = true;
    m_lastGameSettingsRequestTime = engine::Clock::NowMs();
    // The view reads documents from the live cache first, so this is the
    // copy the cache kept: the reply's when it was newer, else the cached one.
    std::shared_ptr<GameSettings> document = view ? SettingsOf(*view, true) : nullptr;
    // The flags and the time are already set, so a reply without a document also ends the request
    // and starts a new delay.
    if (!document) return;
    m_gameSettings = std::move(document);
    m_source = Source::BACKEND;
    if (m_serverClient) m_serverClient->WriteOutCache();
    // Sent after the document, its source and the request time are in place: a listener that calls
    // GetSettings gets the new document and does not set off another request.
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    SendGameSettingsReceived();
}

void GameSettingsManager::GetGameSettingsCache(std::shared_ptr<BRServer::ResponseObjectHandler> view) {
    m_hasSettings = true;
    if (std::shared_ptr<GameSettings> document = view ? SettingsOf(*view, false) : nullptr) {
        m_gameSettings = std::move(document);
        m_source = Source::CACHE;
    }
    // The queued request's own answer follows; the request stays outstanding.
}

// The request time stays as it was, so the next GetSettings may try again without a fresh delay.
void GameSettingsManager::GetGameSettingsFail() { m_requestSent = false; }

void GameSettingsManager::DoOnApplicationPause(bool paused) {
    const int64_t now = engine::Clock::NowMs();
    if (paused) {
        m_lastPauseTime = now;
    } else if (m_lastPauseTime > 0) {
        // A pause at 10000 and a resume at 14000 add 4000 ms. Zero marks that no pause is open.
        m_totalTimeInPause += now - m_lastPauseTime;
        // A second resume without a pause in between counts nothing again.
        m_lastPauseTime = 0;
    }
}

void GameSettingsManager::SendGameSettingsReceived() {
    auto* core = BRCore::Umbrella::Core();
    BRCore::Stats::UseStatsManager* stats = core ? core->GetUseStats() : nullptr;
    if (!stats) return;
    const int64_t start = BRGameCore::LoadGame::BRLoadGameSettings::LoadingStartTime;
    const int64_t now = engine::Clock::NowMs();
    // Time spent paused is not counted as loading: start 1000, now 9000 and 3000 ms paused give
    // 5000. The subtraction is done in 64 bits first, since clock values may be too large for a
    // float to keep each millisecond. A negative start gives 0.
    const float duration = start >= 0 ? static_cast<float>(now - start - m_totalTimeInPause) : 0.0f;
    if (auto* analytics = BRCore::Umbrella::Analytics())
        analytics->AddEvent(std::make_shared<GameSettingsReceivedSchema>(duration, stats->GetNumberOfBoots()));
}

}  // namespace BRGameSettings::GameSettings
