/*
 * Takes events from the game, turns them into records and hands them to the registered providers.
 * Facade calls go through Adopt(), which yields a record of this layer or nothing. Closed records
 * are logged at once, while open ones wait, filed by type or by integer key, until CloseOpen() or
 * a flush logs them. Initialize() comes first, since it settles the session id and registers the
 * providers. A pause ends and flushes the session, and a resume decides whether its id carries on.
 */
#include "player_services/analytics/analytics_manager.h"

#include <exception>
#include <typeinfo>

#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/startup/prototype_config.h"
#include "core_framework/utilities/encryption.h"
#include "core_framework/utilities/time_utils.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/platform/log.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/analytics/debug_provider.h"
#include "player_services/analytics/open_schemas.h"

namespace BRAnalytics {

// The session values are static, so all managers share them and they outlast any one manager.
std::optional<std::string> AnalyticsManager::SESSION_ID;
int64_t AnalyticsManager::PREVIOUS_SESSION_START_TIME = 0;
int64_t AnalyticsManager::PREVIOUS_SESSION_END_TIME = 0;
std::optional<std::string> AnalyticsManager::SECRET_HASH;

namespace {

// A function-local static is constructed on first use, so adapters can be registered from another
// file's static initialiser whatever the initialisation order.
std::map<std::type_index, AnalyticsManager::RecordAdapter>& Adapters() {
    static std::map<std::type_index, AnalyticsManager::RecordAdapter> adapters;
    return adapters;
}

// Each provider has its own try block, so one that throws is logged and the rest still get the
// call. The name in what only labels the log line.
template <class F> void ForEachProvider(std::vector<std::unique_ptr<BaseProvider>>& providers, const char* what, F f) {
    for (auto& provider : providers) {
        try {
            f(*provider);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Analytics: a provider failed in ") + what + ": " + e.what());
        } catch (...) {
            engine::Log::Error(std::string("Analytics: a provider failed in ") + what);
        }
    }
}

}  // namespace

void AnalyticsManager::RegisterRecordAdapter(std::type_index type, RecordAdapter adapter) {
    // A later registration for the same type replaces the earlier one.
    Adapters()[type] = std::move(adapter);
}

AnalyticsManager::~AnalyticsManager() = default;

std::optional<FirehoseConfig> AnalyticsManager::Settings() const {
    // The callback is asked on every call and nothing is cached, so a change in debugMode takes
    // effect at the next event. No callback counts as no settings.
    return m_context.settings ? m_context.settings() : std::nullopt;
}

void AnalyticsManager::Initialize(const std::string&, const BRCore::PrototypeConfig* config) {
    SECRET_HASH = config ? std::optional<std::string>(config->secretHash) : std::nullopt;
    // Runs before any logging, so SESSION_ID is set by the time the install record goes out.
    TryGenerateNewSessionID(false);
    std::optional<FirehoseConfig> settings = Settings();
    if (settings && settings->enabled) {
        FirehoseProvider::Context firehose = m_context.firehose;
        // The provider's context is a copy whose store and settings are replaced with the
        // manager's own, so both work from the same data.
        firehose.store = m_context.store;
        firehose.settings = m_context.settings;
        RegisterProvider(std::make_unique<FirehoseProvider>(std::move(firehose)));
        RegisterProvider(std::make_unique<DebugProvider>());
    }
    // Must follow registration, because LogEvent() reaches only providers already in the list.
    TrySendPlayerInstallEvent();
}

void AnalyticsManager::RegisterProvider(std::unique_ptr<BaseProvider> provider) {
    if (provider) m_providersList.push_back(std::move(provider));
}

void AnalyticsManager::TrySendPlayerInstallEvent() {
    using Bucket = BRCore::BucketAnalytics;
    // The saved flag limits the event to one sending; without a store nothing remembers it, so
    // each call logs.
    if (m_context.store && m_context.store->GetBool(Bucket::SENT_PLAYER_INSTALL_EVENT, false)) return;
    LogEvent(std::make_shared<PlayerInstallSchema>());
    if (m_context.store) m_context.store->SetBool(Bucket::SENT_PLAYER_INSTALL_EVENT, true);
}

void AnalyticsManager::TryGenerateNewSessionID(bool resume) {
    const int64_t now = BRCore::TimeUtils::GetEpochTimeMills();
    const int64_t start = PREVIOUS_SESSION_START_TIME, end = PREVIOUS_SESSION_END_TIME;
    // The id survives only if an earlier session is on record, its end is not before its start,
    // and the gap since the end is at most SESSION_CONTINUE_MS. With start 1000 and end 5000, a
    // resume at exactly 5000 + SESSION_CONTINUE_MS keeps the id, and one millisecond later makes a
    // new one.
    bool keep = SESSION_ID && !SESSION_ID->empty() && !(start == 0 && end == 0) && end >= start &&
                now - end <= SESSION_CONTINUE_MS;
    if (!keep) {
        SESSION_ID = BRCore::Encryption::CalculateMD5Hash(BRCore::VendorID::Get() +
                                                          std::to_string(BRCore::TimeUtils::GetEpochTimeMills()));
    }
    PREVIOUS_SESSION_START_TIME = now;
    // A fresh start sets both times to now, which keeps end >= start. A resume leaves the end
    // written by the pause: paused at 5000 and resumed at 8000 gives start 8000 and end 5000 until
    // the next pause.
    if (!resume) PREVIOUS_SESSION_END_TIME = now;
}

void AnalyticsManager::LogEvent(std::shared_ptr<BaseSchema> record) {
    if (!record) return;
    ForEachProvider(m_providersList, "LogEventInternal", [&](BaseProvider& p) { p.LogEventInternal(*record); });
}

void AnalyticsManager::AddOpenEvent(std::shared_ptr<OpenSchema> record) {
    if (!record) return;
    record->SetAsNewInstance();
    // typeid sees the record's actual class, not OpenSchema, and it must be read before the
    // pointer is moved away below.
    std::type_index type = typeid(*record);
    // One open record per type: while the first is open, a second is discarded.
    if (FindOpen(type) != m_openSchemas.end()) return;
    m_openSchemas.emplace_back(type, std::move(record));
}

void AnalyticsManager::AddOpenDebugEvent(std::shared_ptr<OpenSchema> record) {
    std::optional<FirehoseConfig> settings = Settings();
    if (settings && settings->debugMode) AddOpenEvent(std::move(record));
}

int AnalyticsManager::AddOpenEventWithKey(std::shared_ptr<OpenSchema> record) {
    if (!record) return -1;
    record->SetAsNewInstance();
    // GetOrJoin() can file a record under a key the caller picked, so the next index may be taken.
    // That record is kept and -1 is returned.
    if (m_openKeySchemas.count(m_openSchemaKeyIndex)) return -1;
    m_openKeySchemas.emplace(m_openSchemaKeyIndex, std::move(record));
    // Returns the key just used and then advances: a record stored under 4 returns 4, and the next
    // gets 5.
    return m_openSchemaKeyIndex++;
}

int AnalyticsManager::AddOpenDebugEventWithKey(std::shared_ptr<OpenSchema> record) {
    std::optional<FirehoseConfig> settings = Settings();
    return settings && settings->debugMode ? AddOpenEventWithKey(std::move(record)) : -1;
}

AnalyticsManager::OpenList::iterator AnalyticsManager::FindOpen(std::type_index type) {
    return std::find_if(m_openSchemas.begin(), m_openSchemas.end(), [&](const auto& e) { return e.first == type; });
}

// Finds the open record or files the one from make, which must not return null because the result
// is dereferenced. The reference stays good while the record is open.
OpenSchema& AnalyticsManager::GetOrJoin(std::type_index type, std::optional<int> key,
                                        const std::function<std::shared_ptr<OpenSchema>()>& make) {
    if (key) {
        auto it = m_openKeySchemas.find(*key);
        // The key alone is not enough; a record of another type under it is no match, and the new
        // record takes its place.
        if (it != m_openKeySchemas.end() && std::type_index(typeid(*it->second)) == type) return *it->second;
        std::shared_ptr<OpenSchema> made = make();
        OpenSchema& ref = *made;
        m_openKeySchemas[*key] = std::move(made);
        return ref;
    }
    auto it = FindOpen(type);
    if (it != m_openSchemas.end()) return *it->second;
    m_openSchemas.emplace_back(type, make());
    return *m_openSchemas.back().second;
}

void AnalyticsManager::CloseOpen(std::type_index type, std::optional<int> key) {
    if (key) {
        auto it = m_openKeySchemas.find(*key);
        // An unknown key or a type mismatch leaves everything open and logs nothing.
        if (it == m_openKeySchemas.end() || std::type_index(typeid(*it->second)) != type) return;
        std::shared_ptr<OpenSchema> record = it->second;
        LogEvent(record);
        // Erased by key, not through the iterator, which may no longer be valid once providers
        // have run.
        m_openKeySchemas.erase(*key);
        return;
    }
    auto it = FindOpen(type);
    if (it == m_openSchemas.end()) return;
    std::shared_ptr<OpenSchema> record = it->second;
    LogEvent(record);
    m_openSchemas.erase(FindOpen(type));
}

void AnalyticsManager::CloseAnyOpenEvents() {
    // The lists are emptied before logging, so a record opened by a provider meanwhile cannot
    // disturb the loop. Typed records go out in the order they were opened, then keyed ones by
    // ascending key.
    OpenList typed = std::move(m_openSchemas);
    m_openSchemas.clear();
    for (auto& [type, record] : typed) LogEvent(record);
    std::map<int, std::shared_ptr<OpenSchema>> keyed = std::move(m_openKeySchemas);
    m_openKeySchemas.clear();
    for (auto& [key, record] : keyed) LogEvent(record);
}

void AnalyticsManager::FlushSession() {
    // Open records have to reach the providers before they are told to flush.
    CloseAnyOpenEvents();
    ForEachProvider(m_providersList, "FlushSession", [](BaseProvider& p) { p.FlushSession(); });
}

void AnalyticsManager::AppSuspendHasBegun(bool suspending) {
    ForEachProvider(m_providersList, "AppSuspendHasBegun", [&](BaseProvider& p) { p.AppSuspendHasBegun(suspending); });
}

void AnalyticsManager::SessionEndEvent() {
    LogEvent(std::make_shared<SessionSchema>(SessionSchema::SessionState::ENDED));
}

void AnalyticsManager::SessionStartEvent() {
    LogEvent(std::make_shared<SessionSchema>(SessionSchema::SessionState::STARTED));
}

void AnalyticsManager::DoOnApplicationPause(bool paused) {
    if (paused) {
        // The end time is what the next resume measures its gap from. The end event is logged
        // ahead of the flush so that the flush covers it.
        PREVIOUS_SESSION_END_TIME = BRCore::TimeUtils::GetEpochTimeMills();  // HandleSessionIDEnd
        SessionEndEvent();
        FlushSession();
    } else {
        // Settles the id first, so the start event is logged under the session it belongs to.
        TryGenerateNewSessionID(true);
        SessionStartEvent();
    }
}

// The facades' side -----------------------------------------------------------

std::shared_ptr<BaseSchema> AnalyticsManager::Adopt(const std::shared_ptr<BRCore::IAnalyticsEvent>& event) {
    if (!event) return nullptr;
    // An event that is already a record is shared, not copied, so later changes to it show in the
    // open record.
    if (auto own = std::dynamic_pointer_cast<BaseSchema>(event)) return own;
    const BRCore::IAnalyticsEvent& e = *event;
    // Adapters match the exact dynamic type; a class derived from a registered one is not found.
    auto it = Adapters().find(typeid(e));
    if (it != Adapters().end()) return it->second(e);
    engine::Log::Warning("Analytics: no record for event \"" + std::string(e.EventName()) + "\" (" + typeid(e).name() +
                         "); it is dropped");
    return nullptr;
}

void AnalyticsManager::AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent> event) {
    std::shared_ptr<BaseSchema> record = Adopt(event);
    if (auto open = std::dynamic_pointer_cast<OpenSchema>(record)) return AddOpenEvent(std::move(open));
    AddInstantEvent(std::move(record));
}

void AnalyticsManager::AddDebugEvent(std::shared_ptr<BRCore::IAnalyticsEvent> event) {
    std::shared_ptr<BaseSchema> record = Adopt(event);
    if (auto open = std::dynamic_pointer_cast<OpenSchema>(record)) return AddOpenDebugEvent(std::move(open));
    // AddOpenDebugEvent() checks debugMode itself, so only the closed case needs the check here.
    std::optional<FirehoseConfig> settings = Settings();
    if (settings && settings->debugMode) AddInstantEvent(std::move(record));
}

int AnalyticsManager::AddEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent> event) {
    std::shared_ptr<BaseSchema> record = Adopt(event);
    if (auto open = std::dynamic_pointer_cast<OpenSchema>(record)) return AddOpenEventWithKey(std::move(open));
    // A closed record cannot stay open: it is logged as it is.
    AddInstantEvent(std::move(record));
    return -1;
}

int AnalyticsManager::AddDebugEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent> event) {
    std::shared_ptr<BaseSchema> record = Adopt(event);
    if (auto open = std::dynamic_pointer_cast<OpenSchema>(record)) return AddOpenDebugEventWithKey(std::move(open));
    return -1;
}

BRCore::IAnalyticsEvent* AnalyticsManager::GetOrJoinEvent(
    std::type_index type, std::optional<int> key, const std::function<std::shared_ptr<BRCore::IAnalyticsEvent>()>& make) {
    std::shared_ptr<OpenSchema> fresh;
    auto makeOpen = [&]() -> std::shared_ptr<OpenSchema> {
        // Keeping the result in fresh lets GetOrJoin() below receive this same object instead of
        // calling make again.
        fresh = std::dynamic_pointer_cast<OpenSchema>(Adopt(make ? make() : nullptr));
        return fresh;
    };
    // Only open records of this layer can be kept open.
    if (key) {
        // Looks for a match first, so make is not called when the record is already open.
        auto it = m_openKeySchemas.find(*key);
        if (it != m_openKeySchemas.end() && std::type_index(typeid(*it->second)) == type) return it->second.get();
    } else if (auto it = FindOpen(type); it != m_openSchemas.end()) {
        return it->second.get();
    }
    // Null means make was empty or gave nothing that can stay open. Stopping here upholds
    // GetOrJoin()'s need for a non-null record.
    if (!makeOpen()) return nullptr;
    return &GetOrJoin(type, key, [&] { return fresh; });
}

void AnalyticsManager::SendLevelProgressEvent(int level, int stage, int state) {
    // Guards the cast to the enum: 0, 1 and 2 pass, while -1 or 3 is ignored without a log line.
    if (state < 0 || state > 2) return;
    LogEvent(std::make_shared<GameLevelProgressSchema>(level, stage,
                                                       static_cast<GameLevelProgressSchema::LevelProgressState>(state)));
}

// Offers gather in one open record: three calls between flushes raise its count three times
// instead of logging three records.
void AnalyticsManager::IncreaseRewardAdOfferedCount() { GetOpenOrJoinEvent<RewardAdOfferedSchema>().IncreaseOfferedCount(); }

}  // namespace BRAnalytics
