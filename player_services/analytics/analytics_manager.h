#pragma once
// AnalyticsManager: the analytics pipeline of the run. It keeps the
// analytics session id, the providers every logged record goes to, and the
// records kept open (under their type, or under an integer key handed out
// in turn).
//
// Start-up makes it and calls Initialize once the backend client and the
// settings manager exist: providers (the firehose, then the debug
// provider) are registered only when the settings in force then carry
// "firehoseSettings" with "enabled"; without them every record is
// discarded. "player_install" is logged once per installation either way.
//
// Sessions: a session id is the upper-case MD5 of the vendor id and the
// epoch milliseconds. Resuming within 120,000 ms of the last suspension
// keeps the id; a longer gap, or times that cannot be trusted (end before
// start, both never set), makes a new one. A pause logs "app_session"
// ENDED and flushes; a resume logs "app_session" STARTED.
//
// Records that layers below this one made as their own IAnalyticsEvent
// types are turned into this layer's records by an adapter registered for
// their type (RegisterRecordAdapter); one without an adapter is dropped
// with a warning naming it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "player_services/analytics/base_provider.h"
#include "player_services/analytics/firehose_config.h"
#include "player_services/analytics/firehose_provider.h"

namespace BRCore {
class PrototypeConfig;
class SaveDataManager;
}  // namespace BRCore

namespace BRAnalytics {

class OpenSchema;

class AnalyticsManager final : public BRCore::IAnalyticsManager {
public:
    static constexpr int64_t SESSION_CONTINUE_MS = 120'000;

    static std::optional<std::string> SESSION_ID;
    static int64_t PREVIOUS_SESSION_START_TIME;
    static int64_t PREVIOUS_SESSION_END_TIME;
    static std::optional<std::string> SECRET_HASH;

    // What the providers need; everything may be absent.
    struct Context {
        BRCore::SaveDataManager* store = nullptr;
        FirehoseConfigSource settings;
        FirehoseProvider::Context firehose;  // its store and settings are filled from the above
    };

    using RecordAdapter = std::function<std::shared_ptr<BaseSchema>(const BRCore::IAnalyticsEvent&)>;
    static void RegisterRecordAdapter(std::type_index type, RecordAdapter adapter);

    AnalyticsManager() = default;
    explicit AnalyticsManager(Context context) : m_context(std::move(context)) {}
    ~AnalyticsManager() override;

    void Initialize(const std::string& userId = {}, const BRCore::PrototypeConfig* config = nullptr);
    void RegisterProvider(std::unique_ptr<BaseProvider> provider);
    void TrySendPlayerInstallEvent();

    void AddInstantEvent(std::shared_ptr<BaseSchema> record) { LogEvent(std::move(record)); }
    void LogEvent(std::shared_ptr<BaseSchema> record);
    void AddOpenEvent(std::shared_ptr<OpenSchema> record);
    void AddOpenDebugEvent(std::shared_ptr<OpenSchema> record);
    int AddOpenEventWithKey(std::shared_ptr<OpenSchema> record);
    int AddOpenDebugEventWithKey(std::shared_ptr<OpenSchema> record);

    template <class T> T* GetOpenEvent() {
        auto it = FindOpen(typeid(T));
        return it == m_openSchemas.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    template <class T> T* GetOpenEventWithKey(int key) {
        auto it = m_openKeySchemas.find(key);
        return it == m_openKeySchemas.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    template <class T> T& GetOpenOrJoinEvent() {
        return static_cast<T&>(GetOrJoin(typeid(T), std::nullopt, [] { return std::make_shared<T>(); }));
    }
    template <class T> T& GetOpenOrJoinEventWithKey(int key) {
        return static_cast<T&>(GetOrJoin(typeid(T), key, [] { return std::make_shared<T>(); }));
    }
    template <class T> void CloseOpenEvent() { CloseOpen(typeid(T), std::nullopt); }
    template <class T> void CloseOpenEventWithKey(int key) { CloseOpen(typeid(T), key); }

    void CloseAnyOpenEvents();
    void FlushSession();
    void AppSuspendHasBegun(bool suspending);
    void DoOnApplicationPause(bool paused);
    void DoOnApplicationQuit() { FlushSession(); }
    std::string GetGameSessionID() const { return SESSION_ID.value_or(""); }
    std::string GetSecretHash() const { return SECRET_HASH.value_or(""); }
    bool IsEventWhitelisted(const BaseSchema&) const { return true; }

    // The session rule (see the top of this header).
    static void TryGenerateNewSessionID(bool resume);

    const std::vector<std::unique_ptr<BaseProvider>>& Providers() const { return m_providersList; }
    template <class P> P* FindProvider() const {
        for (const auto& p : m_providersList)
            if (auto* found = dynamic_cast<P*>(p.get())) return found;
        return nullptr;
    }
    std::optional<FirehoseConfig> Settings() const;

    // BRCore::IAnalyticsManager ------------------------------------------------
    void OnSuspension(bool suspending) override { AppSuspendHasBegun(suspending); }
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }
    void Flush() override { DoOnApplicationQuit(); }
    void AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent> event) override;
    void AddDebugEvent(std::shared_ptr<BRCore::IAnalyticsEvent> event) override;
    int AddEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent> event) override;
    int AddDebugEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent> event) override;
    BRCore::IAnalyticsEvent* GetOrJoinEvent(std::type_index type, std::optional<int> key,
                                            const std::function<std::shared_ptr<BRCore::IAnalyticsEvent>()>& make) override;
    void CloseEvent(std::type_index type, std::optional<int> key) override { CloseOpen(type, key); }
    void SendLevelProgressEvent(int level, int stage, int state) override;
    void IncreaseRewardAdOfferedCount() override;

private:
    using OpenList = std::vector<std::pair<std::type_index, std::shared_ptr<OpenSchema>>>;
    OpenList::iterator FindOpen(std::type_index type);
    OpenSchema& GetOrJoin(std::type_index type, std::optional<int> key,
                          const std::function<std::shared_ptr<OpenSchema>()>& make);
    void CloseOpen(std::type_index type, std::optional<int> key);
    // This layer's record for `event` (itself, or its adapter's), or null.
    static std::shared_ptr<BaseSchema> Adopt(const std::shared_ptr<BRCore::IAnalyticsEvent>& event);
    void SessionEndEvent();
    void SessionStartEvent();

    Context m_context;
    std::vector<std::unique_ptr<BaseProvider>> m_providersList;
    OpenList m_openSchemas;  // in the order they were opened
    std::map<int, std::shared_ptr<OpenSchema>> m_openKeySchemas;
    int m_openSchemaKeyIndex = 0;
};

}  // namespace BRAnalytics
