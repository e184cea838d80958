/*
 * Routes calls through static accessors to one access object per module, which passes them on to a
 * manager it borrows or answers by itself. Two pointers on that path can be null: the access,
 * until its initialiser has run, and the manager inside it, so callers test the first and the
 * access methods deal with the second. The progress record is the exception to borrowing, since
 * the game-core access owns it. Initialise the core module before the game-core one, whose record
 * is built over a store that its initialiser doesn't take as an argument. Pointers obtained from
 * an accessor must not be kept across Reset, which destroys the accesses.
 */
#pragma once
// Umbrella: the one facade through which game code and services reach the
// system's managers. It holds one access object per module; start-up
// creates each access once, with the managers it made, and nothing replaces
// them afterwards (a second Initialise...Umbrella call changes nothing).
//
// Every access answers neutrally while its manager is absent: reads give
// the caller's default, false, 0, none or an empty container; writes and
// commands are ignored; operations that take a completion callback call it
// at once, so a flow waiting on a missing service is never left hanging.
// The advert, store, rating and cross-promotion accesses have no module
// behind them at all and always answer that way.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "core_framework/save_data/save_data_manager.h"

namespace engine {
// Forward declarations are enough here because this header uses these types just as pointers or
// references. A source file that looks inside one of them must include its own header.
class Canvas;
class Component;
class Object;
class Transform;
}  // namespace engine

namespace BRCore {

namespace Stats {
class UseStatsManager;
}

// Store records; nothing in this system defines them, so the inert store
// answers none.
struct MarketProduct;
struct InventoryItem;
struct InventoryItemGroup;
struct InventoryItemRariety;

}  // namespace BRCore

namespace BRGameCore {
// Held below through a unique_ptr while still incomplete, which is why the class that owns it
// declares its destructor instead of leaving it implicit.
class ProgressManager;
}

namespace BRCore {

// The nested classes hold the behaviour and the static part below hands them out. A typical call
// is: if (auto* core = Umbrella::Core()) core->SetInt(key, 5); the test covers the time before
// start-up and after Reset.
class Umbrella {
public:
    // Groups saved values, device facts, pop-ups, input and cached resources behind one object.
    // Each manager can be absent on its own, so one missing service leaves the others working.
    class CoreAccess {
    public:
        // Any argument may be null. The order differs from InitialiseCoreUmbrella, which takes the
        // network settings and web resources before the input controller and IDFA manager. The
        // pointer types are distinct, so swapped managers don't compile, but a swapped nullptr
        // does and goes unnoticed.
        CoreAccess(SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                   IDeviceSettings* deviceSettingsManager, ILocalPushNotification* localPushNotification,
                   ICoreUI* coreUI, IInputController* inputController, INetworkSettings* networkSettingsManager,
                   IIDFAManager* idfaManager, IWebResources* webResourcesManager);

        // A value is addressed by bucket key plus an optional sub key. In these scalar reads the
        // default comes before the sub key, so a sub key can't be given without a default:
        // GetInt("bucket", 0, "sub").
        int32_t GetInt(std::string_view bucketKey, int32_t defaultValue = 0, std::string_view subKey = {}) const;
        int64_t GetLong(std::string_view bucketKey, int64_t defaultValue = 0, std::string_view subKey = {}) const;
        // GetString("bucket", "sub") compiles but treats "sub" as the default and leaves the sub
        // key empty; write GetString("bucket", {}, "sub") instead. The result is an owned string,
        // so the view passed as default needs to live only for the call.
        std::string GetString(std::string_view bucketKey, std::string_view defaultValue = {},
                              std::string_view subKey = {}) const;
        // A string literal converts to bool, so GetBool("bucket", "sub") compiles as a read with
        // default true and no sub key. Pass the default explicitly whenever a sub key is used.
        bool GetBool(std::string_view bucketKey, bool defaultValue = false, std::string_view subKey = {}) const;
        float GetFloat(std::string_view bucketKey, float defaultValue = 0, std::string_view subKey = {}) const;
        // The sub key comes last in the writes too, after the value. A value must be read back
        // with the same bucket key and sub key it was written under.
        void SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey = {});
        void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey = {});
        // The value is taken by value, so a caller that no longer needs its string can move it in
        // and spare a copy.
        void SetString(std::string_view bucketKey, std::string value, std::string_view subKey = {});
        void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
        void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
        // T can't be deduced from the arguments and must be named, as in GetList<int>("bucket").
        // There is no default parameter here, so the sub key is the second argument, unlike in the
        // scalar reads. These templates call into the store from the header, which is why its full
        // definition is included above.
        template <class T> std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = {}) const {
            return m_saveDataManager ? m_saveDataManager->GetList<T>(bucketKey, subKey) : std::vector<T>{};
        }
        // T is deduced from the vector, so a bare braced list doesn't compile; pass a std::vector.
        // The vector comes before the sub key.
        template <class T> void SetList(std::string_view bucketKey, const std::vector<T>& list, std::string_view subKey = {}) {
            if (m_saveDataManager) m_saveDataManager->SetList(bucketKey, list, subKey);
        }
        // Both K and V must be named by the caller. K needs an ordering, as the result is a
        // std::map, and iteration follows that ordering and not the order in which entries were
        // added.
        template <class K, class V>
        std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = {}) const {
            return m_saveDataManager ? m_saveDataManager->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>{};
        }
        template <class K, class V>
        void SetDictionary(std::string_view bucketKey, const std::map<K, V>& dict, std::string_view subKey = {}) {
            if (m_saveDataManager) m_saveDataManager->SetDictionary(bucketKey, dict, subKey);
        }
        void DeleteKey(std::string_view bucketKey, std::string_view subKey = {});
        // Writes the changed buckets, then flushes the preference store.
        void SaveBucketData();

        // Returned bare, without the absent-manager handling of the other calls, so the caller
        // must test for null. The type is only declared here; using it needs its own header.
        Stats::UseStatsManager* GetUseStats() const { return m_useStatsManager; }
        // Test the optional before using it. An empty optional means no answer is available, which
        // is different from a present but empty string.
        std::optional<std::string> DeviceGetLanguageCode() const;
        std::optional<std::string> DeviceGetRegion() const;
        // The 64-bit time matters for long delays: 30 days is 2,592,000,000 ms, more than the
        // 2,147,483,647 a 32-bit int can hold. Do the multiplication in 64 bits as well, or it
        // overflows before it gets here.
        void CreateLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                         const std::string& messageBody, const std::string& cancelKey);
        // The callback may run before this call returns, as it does when there is no UI manager.
        // Set up whatever state it relies on first, and don't assume a pop-up is on screen
        // afterwards.
        void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText = {});
        engine::Canvas* GetCanvas() const;
        void SetCanvas(engine::Canvas* canvas);
        void SetCanvasDontDestroy();
        // As with the other pop-ups, the callback can run inside the call itself. It carries no
        // result, so it tells the caller to carry on and not what the player chose.
        void TryShowIDFAPopUp(Callback callback);
        void TryShowIDFASoftPopUp(Callback callback);
        void TryShowIDFAHardPopUp(Callback callback);
        void TryShowIDFAUsingTimeBomb(Callback callback);
        bool IsIDFAHardPopUpAvailable() const;
        bool IsIDFASoftPopUpAvailable() const;
        void CheckForConnectionToPlay(Callback closedCallback);
        bool IsAirplaneMode() const;
        bool GetMouseButtonDown(int fingerIndex) const;
        bool GetMouseButtonUp(int fingerIndex) const;
        bool GetMouseButton(int fingerIndex) const;
        void CacheResource(const std::string& url, const std::string& resourceId, std::function<void(bool)> del);
        std::optional<std::string> GetCachedResource(const std::string& url) const;
        bool IsResourceCached(const std::string& url) const;

        // These getters expose the raw managers for calls that have no wrapper here. Each may be
        // null and none passes ownership, so test the pointer and never delete it.
        SaveDataManager* SaveData() const { return m_saveDataManager; }
        IDeviceSettings* DeviceSettings() const { return m_deviceSettingsManager; }
        ILocalPushNotification* LocalPushNotification() const { return m_localPushNotification; }
        ICoreUI* CoreUI() const { return m_coreUI; }
        IInputController* InputController() const { return m_inputController; }
        INetworkSettings* NetworkSettings() const { return m_networkSettingsManager; }
        IIDFAManager* IDFAManager() const { return m_idfaManager; }
        IWebResources* WebResources() const { return m_webResourcesManager; }

    private:
        // The pointers are const, so the set of managers is fixed at construction and the access
        // can't be assigned to. The managers themselves are not const, so const methods here may
        // still call methods that change them. They are borrowed and must outlive this object.
        SaveDataManager* const m_saveDataManager;
        Stats::UseStatsManager* const m_useStatsManager;
        IDeviceSettings* const m_deviceSettingsManager;
        ILocalPushNotification* const m_localPushNotification;
        ICoreUI* const m_coreUI;
        IInputController* const m_inputController;
        INetworkSettings* const m_networkSettingsManager;
        IIDFAManager* const m_idfaManager;
        IWebResources* const m_webResourcesManager;
    };

    // Passes events on by shared pointer and finds open ones by their C++ type, with an optional
    // integer key to tell apart several events of one type.
    class AnalyticsAccess {
    public:
        explicit AnalyticsAccess(IAnalyticsManager* manager) : m_analyticsManager(manager) {}
        void AddEvent(std::shared_ptr<IAnalyticsEvent> event);
        void AddDebugEvent(std::shared_ptr<IAnalyticsEvent> event);
        int AddEventWithKey(std::shared_ptr<IAnalyticsEvent> event);
        int AddDebugEventWithKey(std::shared_ptr<IAnalyticsEvent> event);
        // Looks up without a key, which is not the same request as key 0: the manager gets an
        // empty optional here and a filled one from GetOrJoinEventWithKey(0). The result is null
        // when there is no manager.
        template <class T> T* GetOrJoinEvent() { return GetOrJoin<T>(std::nullopt); }
        template <class T> T* GetOrJoinEventWithKey(int key) { return GetOrJoin<T>(key); }
        // Name the same T that was used to get the event, since typeid(T) identifies exactly that
        // type and not a base or derived one. An event obtained with a key is closed through
        // CloseEventWithKey and the same key.
        template <class T> void CloseEvent() {
            if (m_analyticsManager) m_analyticsManager->CloseEvent(typeid(T), std::nullopt);
        }
        template <class T> void CloseEventWithKey(int key) {
            if (m_analyticsManager) m_analyticsManager->CloseEvent(typeid(T), key);
        }
        IAnalyticsManager* Manager() const { return m_analyticsManager; }

    private:
        // Common path of the keyed and unkeyed lookups. The returned pointer carries no ownership,
        // so don't hold on to it once the event may have been closed.
        template <class T> T* GetOrJoin(std::optional<int> key) {
            if (!m_analyticsManager) return nullptr;
            // The manager knows the type only as run-time type information and can't construct a
            // T, so it is handed a factory that can. This requires T to have a default
            // constructor.
            IAnalyticsEvent* e =
                m_analyticsManager->GetOrJoinEvent(typeid(T), key, [] { return std::make_shared<T>(); });
            // The manager returns the base type. The checked cast gives null if the event found is
            // not a T, and also if the manager returned null, so callers need a single null test.
            return dynamic_cast<T*>(e);
        }
        IAnalyticsManager* const m_analyticsManager;
    };

    // Effects use channel 2 by default and music channel 1, so a volume change or Stop on channel
    // 1 reaches music started with the defaults and leaves default effects alone.
    class AudioAccess {
    public:
        explicit AudioAccess(IAudioManager* manager) : m_audioManager(manager) {}
        // Optional arguments are positional, and two bools stand side by side: PlaySFX(clip, 0,
        // true) sets force, not looping. To loop without forcing, write PlaySFX(clip, 0, false,
        // true).
        void PlaySFX(const std::string& clipRef, float delay = 0, bool force = false, bool looping = false,
                     Callback callback = {}, int channel = 2, float pitch = 1);
        void PlayMusic(const std::string& clipRef, float delay = 0, bool force = false, bool looping = false,
                       Callback callback = {}, int channel = 1, float pitch = 1);
        // The second argument is the volume here but the delay in PlaySFX and PlayMusic, so 0.5f
        // means half volume in this call and a delay of 0.5 in the others. There is no completion
        // callback.
        void PlayOneShotSFX(const std::string& clip, float volume = 1, int channel = 2, float pitch = 1);
        // An immediate change is a timed change of length 0, so both go through one method and one
        // check for the manager.
        void SetChannelVolume(int channel, float volume) { SetChannelVolumeInTime(channel, volume, 0); }
        void SetChannelVolumeInTime(int channel, float volume, float time);
        void Stop(int channel);
        std::vector<std::string> AudioSoundList() const;
        bool SFXEnabled() const;
        void SetSFXEnabled(bool enabled);
        bool MusicEnabled() const;
        void SetMusicEnabled(bool enabled);
        IAudioManager* Manager() const { return m_audioManager; }

    private:
        IAudioManager* const m_audioManager;
    };

    class GDPRAccess {
    public:
        explicit GDPRAccess(IGDPRManager* manager) : m_gdprManager(manager) {}
        // The null test comes first and short-circuits, so the manager is never reached through a
        // null pointer. In all three queries false means either a real "no" or no manager; where
        // the difference matters, test Manager() as well.
        bool HasGivenConsent() const { return m_gdprManager && m_gdprManager->HasGivenConsent(); }
        bool HasAnsweredGDPR() const { return m_gdprManager && m_gdprManager->HasAnsweredGDPR(); }
        bool DoesGDPRApply() const { return m_gdprManager && m_gdprManager->DoesGDPRApply(); }
        // Ignored without the manager.
        void SetConsentRecord(std::shared_ptr<const ConsentRecordBase> record) {
            if (m_gdprManager) m_gdprManager->SetConsentRecord(std::move(record));
        }
        IGDPRManager* Manager() const { return m_gdprManager; }

    private:
        IGDPRManager* const m_gdprManager;
    };

    class GameCoreAccess {
    public:
        // Wraps the one object that an access owns itself. It is built together with the game-core
        // access and destroyed with it.
        class ProgressManagerAccess {
        public:
            // Creates the progress record over `store` (which may be null).
            explicit ProgressManagerAccess(SaveDataManager* store);
            // Declared here and defined where ProgressManager is a complete type, because
            // destroying the unique_ptr needs the full definition. Leaving it implicit would break
            // code that includes only this header.
            ~ProgressManagerAccess();
            int GetCurrentLevel() const;
            int GetCurrentStage() const;
            // The sole argument is the stage number, whereas in FailStage the first argument is
            // the score: StartStage(3) names stage 3, but FailStage(3) reports a score of 3.
            void StartStage(int stageNumber = -1);
            // The score comes before the stage, so naming a stage means giving a score too:
            // CompleteStage(10, 0, 3) is size 10, score 0, stage 3, while CompleteStage(10, 3) is
            // a score of 3 with the default stage.
            bool CompleteStage(int levelSize, int score = 0, int stageNumber = -1);
            void FailStage(int score = 0, int stageNumber = -1);
            void OverrideLevel(int level);
            void OverrideStage(int stage);
            BRGameCore::ProgressManager* Manager() const { return m_progressManager.get(); }

        private:
            std::unique_ptr<BRGameCore::ProgressManager> m_progressManager;
        };

        // The store is not kept as a member; it goes to the progress record. A null store at this
        // point can't be replaced later, as nothing here swaps the record.
        GameCoreAccess(ILoadManager* loadManager, SaveDataManager* store);
        // Returns a reference to a member, so there is no null to test for, but it is valid only
        // as long as this access exists.
        ProgressManagerAccess& ProgressManager() { return m_progressManagerAccess; }
        // Takes a reference, so a caller holding a pointer must check it before dereferencing.
        // Unregister with the same object that was registered.
        void RegisterObject(const engine::Object& objectReference);
        void UnregisterObject(const engine::Object& objectReference);
        ILoadManager* LoadManager() const { return m_loadManager; }

    private:
        ILoadManager* const m_loadManager;
        ProgressManagerAccess m_progressManagerAccess;
    };

    class GameSettingsAccess {
    public:
        explicit GameSettingsAccess(IGameSettingsManager* manager) : m_gameSettingsManager(manager) {}
        // The caller gets shared ownership of read-only settings, so they stay alive while the
        // pointer is held. Check for null before reading from it.
        std::shared_ptr<const GameSettingsBase> GetGameSettings() const {
            return m_gameSettingsManager ? m_gameSettingsManager->GetGameSettings() : nullptr;
        }
        IGameSettingsManager* Manager() const { return m_gameSettingsManager; }

    private:
        IGameSettingsManager* const m_gameSettingsManager;
    };

    class HapticsAccess {
    public:
        explicit HapticsAccess(IHapticsManager* manager) : m_hapticsManager(manager) {}
        void Trigger(HapticType hapticType);
        void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                          bool useRealTime);
        // Support and the on/off setting are separate questions, and both answer false without a
        // manager. A settings screen can use the first to decide whether to offer the switch and
        // the second for its position.
        bool GetSupported() const { return m_hapticsManager && m_hapticsManager->GetSupported(); }
        bool GetEnabled() const { return m_hapticsManager && m_hapticsManager->GetEnabled(); }
        void SetEnabled(bool enabled);
        IHapticsManager* Manager() const { return m_hapticsManager; }

    private:
        IHapticsManager* const m_hapticsManager;
    };

    class LocalisationAccess {
    public:
        explicit LocalisationAccess(ITextManager* manager) : m_textManager(manager) {}
        // Without the text manager the key itself is shown.
        std::string GetLocalisedString(const std::string& key) const {
            return m_textManager ? m_textManager->GetLocalisedString(key) : key;
        }
        ITextManager* Manager() const { return m_textManager; }

    private:
        ITextManager* const m_textManager;
    };

    // The three services are independent: A/B group lookups work without a server, and player
    // details work without the A/B system.
    class ServerAccess {
    public:
        ServerAccess(IServer* server, IClientABTestSystem* clientABTestSystem, IPlayerHandler* playerHandler)
            : m_server(server), m_clientABTestSystem(clientABTestSystem), m_playerHandler(playerHandler) {}
        void WriteOutCache();
        // Derived from the player ID and not stored: a non-empty ID counts as an authenticated
        // player. With no server the ID is empty, so this gives false.
        bool GetHasAuthPlayer() const { return !GetPlayerID().empty(); }
        std::string GetPlayerID() const { return m_server ? m_server->GetPlayerID() : std::string{}; }
        std::string GetInstallID() const { return m_server ? m_server->GetInstallID() : std::string{}; }
        std::string GetPlatformID() const { return m_server ? m_server->GetPlatformID() : std::string{}; }
        bool GetIsLiveEnvironment() const { return m_server && m_server->GetIsLiveEnvironment(); }
        std::string GetClientABGroupIDFromTestID(const std::string& testID) const {
            return m_clientABTestSystem ? m_clientABTestSystem->GetClientABGroupIDFromTestID(testID) : std::string{};
        }
        IServer* Server() const { return m_server; }
        IClientABTestSystem* ClientABTestSystem() const { return m_clientABTestSystem; }
        IPlayerHandler* PlayerHandler() const { return m_playerHandler; }

    private:
        IServer* const m_server;
        IClientABTestSystem* const m_clientABTestSystem;
        IPlayerHandler* const m_playerHandler;
    };

    class AdsAccess {
    public:
        bool CanShowInterstitialAd(std::string_view location) const { return false; }
        bool CanShowRewardAd(std::string_view location) const { return false; }
        bool IsAdShowing() const { return false; }
        // The callback runs before this returns, so code after the call executes after the
        // callback. An empty callback is allowed; without the test, calling it would throw
        // std::bad_function_call.
        void ShowInterstitialAd(std::string_view location, Callback interstitalFinished) {
            if (interstitalFinished) interstitalFinished();
        }
        // Reports Finished straight away, so the flow goes on as if the video had been watched.
        // Ask CanShowRewardAd first where it matters whether an ad can really be shown; it answers
        // false.
        void ShowRewardAd(std::string_view location, std::function<void(VideoResult)> rewardAdFinished) {
            if (rewardAdFinished) rewardAdFinished(VideoResult::Finished);
        }
        void SetBannerAdsEnabled(bool enabled) {}
        void SetBannerSizeToRegular() {}
        void SetBannerSizeToRectangular() {}
    };

    class CrossPromotionAccess {
    public:
        bool TryShowCrossPromotionAmbient(engine::Transform* containerTransform) { return false; }
        bool TryShowCrossPromotionAmbient(engine::Component* ambientBehaviour) { return false; }
        bool TryShowCrossPromotionBootInterstitial() { return false; }
    };

    class RatingAccess {
    public:
        void TryShowRatingPopUp() {}
    };

    // Lookups of single records return null and lookups of lists return an empty optional, not an
    // empty vector. Callers must check has_value() before looping, as dereferencing an empty
    // optional is undefined.
    class LegacyAccess {
    public:
        const InventoryItem* GetInventoryItemWithClientID(std::string_view clientID) const { return nullptr; }
        const InventoryItem* GetInventoryItemWithCode(std::string_view code) const { return nullptr; }
        const InventoryItemGroup* GetInventoryItemGroupWithGroupID(std::string_view groupID) const { return nullptr; }
        const InventoryItemRariety* GetInventoryItemRarietyWithClientID(std::string_view clientID) const {
            return nullptr;
        }
        const InventoryItemRariety* GetInventoryItemRarietyWithID(std::string_view id) const { return nullptr; }
        std::optional<std::vector<const InventoryItem*>> GetInventoryItemsByCategory(std::string_view category) const {
            return std::nullopt;
        }
        std::optional<std::vector<const InventoryItem*>> GetInventoryItemsByRarity(std::string_view rarity) const {
            return std::nullopt;
        }
        std::optional<std::vector<const MarketProduct*>> GetAllShopProducts(std::string_view category,
                                                                            bool includeInactive) const {
            return std::nullopt;
        }
        bool PlayerOwnsInventoryItem(const InventoryItem* invItem) const { return false; }
        int GetPlayerInventoryQuantityOfInventoryItem(const InventoryItem* item) const { return 0; }
        std::string GetInventoryCategoryCode(std::string_view categoryID) const { return {}; }
        void DoInventoryTransaction(const InventoryItem* invItem, int count) {}
    };

    class MarketAccess {
    public:
        int64_t GetBalanceForCurrency(std::string_view currencyCode) const { return 0; }
        bool CanAffordProduct(const MarketProduct* product) const { return false; }
        void DoCurrencyTransaction(std::string_view currencyCode, int64_t amount, std::string_view description) {}
        const MarketProduct* GetProductWithClientID(std::string_view clientID) const { return nullptr; }
        const MarketProduct* GetProductWithCode(std::string_view code) const { return nullptr; }
        // The reference points into this access and is valid only as long as it exists. Going
        // through it still needs the null test on Umbrella::Market().
        LegacyAccess& Deprecated() { return m_legacyAccess; }

    private:
        LegacyAccess m_legacyAccess;
    };

    // The single facade, created empty on first read.
    static Umbrella& Instance();

    // The access of each module, or null before start-up created it.
    static AdsAccess* Ads() { return Instance().m_adsAccess.get(); }
    // The accessors return raw pointers that the facade keeps owning. Fetch them at each use
    // instead of storing them, because Reset leaves stored copies dangling.
    static AnalyticsAccess* Analytics() { return Instance().m_analyticsAccess.get(); }
    static AudioAccess* Audio() { return Instance().m_audioAccess.get(); }
    static CoreAccess* Core() { return Instance().m_coreAccess.get(); }
    static CrossPromotionAccess* CrossPromotion() { return Instance().m_crossPromotionAccess.get(); }
    static GDPRAccess* GDPR() { return Instance().m_gdprAccess.get(); }
    static GameCoreAccess* GameCore() { return Instance().m_gameCoreAccess.get(); }
    static GameSettingsAccess* GameSettings() { return Instance().m_gameSettingsAccess.get(); }
    static HapticsAccess* Haptics() { return Instance().m_hapticsAccess.get(); }
    static LocalisationAccess* Localisation() { return Instance().m_localisationAccess.get(); }
    static MarketAccess* Market() { return Instance().m_marketAccess.get(); }
    static RatingAccess* Rating() { return Instance().m_ratingAccess.get(); }
    static ServerAccess* Server() { return Instance().m_serverAccess.get(); }

    // Each creates its access only when it does not exist yet.
    static void InitialiseCoreUmbrella(SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                                       IDeviceSettings* deviceSettingsManager,
                                       ILocalPushNotification* localPushNotification, ICoreUI* coreUI,
                                       INetworkSettings* networkSettingsManager, IWebResources* webResourcesManager,
                                       IInputController* inputController, IIDFAManager* idfaManager);
    // Also creates the progress record, over the core access's store.
    static void InitialiseGameCoreUmbrella(ILoadManager* loadManager);
    static void InitialiseServerUmbrella(IServer* server, IClientABTestSystem* clientABTestSystem,
                                         IPlayerHandler* playerHandler);
    // A null manager may be passed; the access then exists and gives its neutral answers. Since
    // later calls change nothing, a manager that is ready only afterwards can't be added without a
    // Reset.
    static void InitialiseAnalyticsUmbrella(IAnalyticsManager* analyticsManager);
    static void InitialiseAudioUmbrella(IAudioManager* audioManager);
    static void InitialiseGDPRUmbrella(IGDPRManager* gdprManager);
    static void InitialiseGameSettingsUmbrella(IGameSettingsManager* gameSettingsManager);
    static void InitialiseHapticsUmbrella(IHapticsManager* hapticsManager);
    static void InitialiseLocalisationUmbrella(ITextManager* textManager);
    // These four take no manager but must still be called, because until then Ads(),
    // CrossPromotion(), Market() and Rating() return null and not an inert access.
    static void InitialiseAdsUmbrella();
    static void InitialiseCrossPromotionUmbrella();
    static void InitialiseMarketUmbrella();
    static void InitialiseRatingUmbrella();

    // Drops every access. The start-up component calls it when it ends, as
    // the managers the accesses point at die with it; tests call it too.
    static void Reset();

private:
    std::unique_ptr<AdsAccess> m_adsAccess;
    std::unique_ptr<AnalyticsAccess> m_analyticsAccess;
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<CrossPromotionAccess> m_crossPromotionAccess;
    std::unique_ptr<GDPRAccess> m_gdprAccess;
    // Releasing this one also destroys the progress record it owns. Releasing the others leaves
    // the managers they point to untouched.
    std::unique_ptr<GameCoreAccess> m_gameCoreAccess;
    std::unique_ptr<GameSettingsAccess> m_gameSettingsAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
    std::unique_ptr<LocalisationAccess> m_localisationAccess;
    std::unique_ptr<MarketAccess> m_marketAccess;
    std::unique_ptr<RatingAccess> m_ratingAccess;
    std::unique_ptr<ServerAccess> m_serverAccess;

    // Owns the facade for the rest of the program. The accessors all go through Instance() and not
    // this pointer, so that the facade exists before a member is read.
    static std::unique_ptr<Umbrella> s_instance;
};

}  // namespace BRCore
