/*
 * Keeps a single Umbrella whose slots own the access objects, and routes calls on those objects to
 * the managers that start-up passed in. The Initialise methods fill the slots, core before game
 * core, because the game-core access takes its save store from the core one. A filled slot stays
 * as it is until Reset drops the whole instance. Managers may be null: the forwarding methods here
 * test for that and answer a default, false, an empty value or nothing. Progress is the exception,
 * since its manager is built and owned by its own access and is called without a test.
 */
#include "core_framework/facades/umbrella.h"

#include "engine/platform/preference_store.h"

#include "core_framework/progress/progress_manager.h"
#include "core_framework/usage_stats/use_stats_manager.h"

namespace BRCore {

// Null until Instance() first runs and again after Reset().
std::unique_ptr<Umbrella> Umbrella::s_instance;

// Creates the umbrella on first use, so the Initialise methods need no set-up call before them.
// The test and the creation are not locked, so the first use must not happen on two threads at
// once. The reference is good only until Reset().
Umbrella& Umbrella::Instance() {
    if (!s_instance) s_instance = std::make_unique<Umbrella>();
    return *s_instance;
}

// Destroys the umbrella with its accesses, the progress manager included, so access pointers
// obtained earlier must not be used afterwards. It is also the way to replace managers: the next
// Initialise call finds an empty slot and fills it.
void Umbrella::Reset() { s_instance.reset(); }

// Initialise ---------------------------------------------------------------

namespace {
// The first call wins. When the slot is already filled the arguments are ignored without notice,
// which keeps access pointers already handed out valid when start-up runs an Initialise method
// twice.
template <class T, class... Args> void CreateOnce(std::unique_ptr<T>& slot, Args&&... args) {
    if (!slot) slot = std::make_unique<T>(std::forward<Args>(args)...);
}
}  // namespace

void Umbrella::InitialiseCoreUmbrella(SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                                      IDeviceSettings* deviceSettingsManager,
                                      ILocalPushNotification* localPushNotification, ICoreUI* coreUI,
                                      INetworkSettings* networkSettingsManager, IWebResources* webResourcesManager,
                                      IInputController* inputController, IIDFAManager* idfaManager) {
    // The last four managers change places here: this method takes network, web, input and IDFA,
    // while the constructor takes input, network, IDFA and web. Their types are unrelated, so a
    // mix-up does not compile; keep both lists in step when adding a manager.
    CreateOnce(Instance().m_coreAccess, saveDataManager, useStatsManager, deviceSettingsManager, localPushNotification,
               coreUI, inputController, networkSettingsManager, idfaManager, webResourcesManager);
}

void Umbrella::InitialiseGameCoreUmbrella(ILoadManager* loadManager) {
    // The progress manager gets the same store as the core access. If the core umbrella is not
    // initialised yet the store is null, and CreateOnce then keeps the access built with that
    // null, so initialising core later does not supply it.
    SaveDataManager* store = Core() ? Core()->SaveData() : nullptr;
    CreateOnce(Instance().m_gameCoreAccess, loadManager, store);
}

void Umbrella::InitialiseServerUmbrella(IServer* server, IClientABTestSystem* clientABTestSystem,
                                        IPlayerHandler* playerHandler) {
    CreateOnce(Instance().m_serverAccess, server, clientABTestSystem, playerHandler);
}

// A null manager still fills the slot. After InitialiseAudioUmbrella(nullptr), for example, a
// second call with a real audio manager changes nothing, and the sound calls stay silent until
// Reset() and a new initialisation.
void Umbrella::InitialiseAnalyticsUmbrella(IAnalyticsManager* m) { CreateOnce(Instance().m_analyticsAccess, m); }
void Umbrella::InitialiseAudioUmbrella(IAudioManager* m) { CreateOnce(Instance().m_audioAccess, m); }
void Umbrella::InitialiseGDPRUmbrella(IGDPRManager* m) { CreateOnce(Instance().m_gdprAccess, m); }
void Umbrella::InitialiseGameSettingsUmbrella(IGameSettingsManager* m) {
    CreateOnce(Instance().m_gameSettingsAccess, m);
}
void Umbrella::InitialiseHapticsUmbrella(IHapticsManager* m) { CreateOnce(Instance().m_hapticsAccess, m); }
void Umbrella::InitialiseLocalisationUmbrella(ITextManager* m) { CreateOnce(Instance().m_localisationAccess, m); }
// This access and the next three take no manager, so the order in which they are created relative
// to the others does not matter here.
void Umbrella::InitialiseAdsUmbrella() { CreateOnce(Instance().m_adsAccess); }
void Umbrella::InitialiseCrossPromotionUmbrella() { CreateOnce(Instance().m_crossPromotionAccess); }
void Umbrella::InitialiseMarketUmbrella() { CreateOnce(Instance().m_marketAccess); }
void Umbrella::InitialiseRatingUmbrella() { CreateOnce(Instance().m_ratingAccess); }

// Core ---------------------------------------------------------------------

Umbrella::CoreAccess::CoreAccess(SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                                 IDeviceSettings* deviceSettingsManager, ILocalPushNotification* localPushNotification,
                                 ICoreUI* coreUI, IInputController* inputController,
                                 INetworkSettings* networkSettingsManager, IIDFAManager* idfaManager,
                                 IWebResources* webResourcesManager)
    : m_saveDataManager(saveDataManager),
      m_useStatsManager(useStatsManager),
      m_deviceSettingsManager(deviceSettingsManager),
      m_localPushNotification(localPushNotification),
      m_coreUI(coreUI),
      m_inputController(inputController),
      m_networkSettingsManager(networkSettingsManager),
      m_idfaManager(idfaManager),
      m_webResourcesManager(webResourcesManager) {}

// The typed reads and writes below follow one pattern: key, value or default, and sub key go to
// the store unchanged. Without a store a read answers the default and a write is lost, so writing
// 5 and then reading with default 0 gives 0.
int32_t Umbrella::CoreAccess::GetInt(std::string_view k, int32_t d, std::string_view s) const {
    return m_saveDataManager ? m_saveDataManager->GetInt(k, d, s) : d;
}
int64_t Umbrella::CoreAccess::GetLong(std::string_view k, int64_t d, std::string_view s) const {
    return m_saveDataManager ? m_saveDataManager->GetLong(k, d, s) : d;
}
std::string Umbrella::CoreAccess::GetString(std::string_view k, std::string_view d, std::string_view s) const {
    return m_saveDataManager ? m_saveDataManager->GetString(k, d, s) : std::string(d);
}
bool Umbrella::CoreAccess::GetBool(std::string_view k, bool d, std::string_view s) const {
    return m_saveDataManager ? m_saveDataManager->GetBool(k, d, s) : d;
}
float Umbrella::CoreAccess::GetFloat(std::string_view k, float d, std::string_view s) const {
    return m_saveDataManager ? m_saveDataManager->GetFloat(k, d, s) : d;
}
void Umbrella::CoreAccess::SetInt(std::string_view k, int32_t v, std::string_view s) {
    if (m_saveDataManager) m_saveDataManager->SetInt(k, v, s);
}
void Umbrella::CoreAccess::SetLong(std::string_view k, int64_t v, std::string_view s) {
    if (m_saveDataManager) m_saveDataManager->SetLong(k, v, s);
}
void Umbrella::CoreAccess::SetString(std::string_view k, std::string v, std::string_view s) {
    // The string was taken by value, so it can be moved on to the store without a second copy.
    if (m_saveDataManager) m_saveDataManager->SetString(k, std::move(v), s);
}
void Umbrella::CoreAccess::SetBool(std::string_view k, bool v, std::string_view s) {
    if (m_saveDataManager) m_saveDataManager->SetBool(k, v, s);
}
void Umbrella::CoreAccess::SetFloat(std::string_view k, float v, std::string_view s) {
    if (m_saveDataManager) m_saveDataManager->SetFloat(k, v, s);
}
// Both deletions need the store, hence the early return. The first removes the entry for key and
// sub key; the second is given the key alone, so it takes place whatever the sub key is.
void Umbrella::CoreAccess::DeleteKey(std::string_view k, std::string_view s) {
    if (!m_saveDataManager) return;
    m_saveDataManager->DeleteKeyInternal(k, s);
    // Reads of the entry fall back to the key's plain preference: it goes too.
    m_saveDataManager->Preferences().DeleteKey(k);
}
void Umbrella::CoreAccess::SaveBucketData() {
    if (m_saveDataManager) m_saveDataManager->Save();
}

// Here nullopt means only that there is no device-settings manager. An empty string is a different
// answer: DeviceSettingsManager gives it while its settings have not been created. Callers that
// need a usable code have to check for both.
std::optional<std::string> Umbrella::CoreAccess::DeviceGetLanguageCode() const {
    if (!m_deviceSettingsManager) return std::nullopt;
    return m_deviceSettingsManager->GetLanguageCode();
}
std::optional<std::string> Umbrella::CoreAccess::DeviceGetRegion() const {
    if (!m_deviceSettingsManager) return std::nullopt;
    return m_deviceSettingsManager->GetRegion();
}
void Umbrella::CoreAccess::CreateLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                                       const std::string& messageBody, const std::string& cancelKey) {
    // Without the notification manager the request is dropped, and no return value tells the
    // caller.
    if (m_localPushNotification)
        m_localPushNotification->CreateLocalPushNotification(inMilisecons, title, messageBody, cancelKey);
}
void Umbrella::CoreAccess::ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) {
    // The callback is moved only in this branch, so the other one still holds it intact.
    if (m_coreUI) m_coreUI->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
    else if (closedCallback) closedCallback();  // nothing to show: the caller must not wait forever
}
// Null when there is no core UI, so the result must be tested before use.
engine::Canvas* Umbrella::CoreAccess::GetCanvas() const { return m_coreUI ? m_coreUI->GetCanvas() : nullptr; }
void Umbrella::CoreAccess::SetCanvas(engine::Canvas* canvas) {
    if (m_coreUI) m_coreUI->SetCanvas(canvas);
}
void Umbrella::CoreAccess::SetCanvasDontDestroy() {
    if (m_coreUI) m_coreUI->SetCanvasDontDestroy();
}

namespace {
// Without the tracking-permission manager there is no prompt to wait for.
void PromptOrFinish(IIDFAManager* m, void (IIDFAManager::*prompt)(Callback), Callback cb) {
    // The prompt is a pointer to a virtual member, so the call still reaches the derived manager's
    // override. The parentheses are required, because a function call binds tighter than the ->*
    // operator.
    if (m) (m->*prompt)(std::move(cb));
    else if (cb) cb();
}
}  // namespace

// This and the three methods after it differ only in the prompt they name. Without a manager the
// callback runs before the method returns, so a caller must be ready for it to come either at once
// or later.
void Umbrella::CoreAccess::TryShowIDFAPopUp(Callback cb) {
    PromptOrFinish(m_idfaManager, &IIDFAManager::TryShowIDFAPopUp, std::move(cb));
}
void Umbrella::CoreAccess::TryShowIDFASoftPopUp(Callback cb) {
    PromptOrFinish(m_idfaManager, &IIDFAManager::TryShowIDFASoftPopUp, std::move(cb));
}
void Umbrella::CoreAccess::TryShowIDFAHardPopUp(Callback cb) {
    PromptOrFinish(m_idfaManager, &IIDFAManager::TryShowIDFAHardPopUp, std::move(cb));
}
void Umbrella::CoreAccess::TryShowIDFAUsingTimeBomb(Callback cb) {
    PromptOrFinish(m_idfaManager, &IIDFAManager::TryShowIDFAUsingTimeBomb, std::move(cb));
}
// Availability is asked of the device settings, while the prompts go to the IDFA manager. The two
// can be present independently: with settings but no IDFA manager this may answer true, and the
// prompt then just runs its callback.
bool Umbrella::CoreAccess::IsIDFAHardPopUpAvailable() const {
    return m_deviceSettingsManager && m_deviceSettingsManager->IsIDFAHardPopUpAvailable();
}
bool Umbrella::CoreAccess::IsIDFASoftPopUpAvailable() const {
    return m_deviceSettingsManager && m_deviceSettingsManager->IsIDFASoftPopUpAvailable();
}
void Umbrella::CoreAccess::CheckForConnectionToPlay(Callback closedCallback) {
    // Nothing to check without the network manager: play may go on.
    if (m_networkSettingsManager) m_networkSettingsManager->CheckForConnectionToPlay(std::move(closedCallback));
    else if (closedCallback) closedCallback();
}
// False also covers the case without a network manager, so it does not prove that the device is
// online.
bool Umbrella::CoreAccess::IsAirplaneMode() const {
    return m_networkSettingsManager && m_networkSettingsManager->IsAirplaneMode();
}
// The three button queries pass the finger index on unchecked and read as not pressed while there
// is no input controller.
bool Umbrella::CoreAccess::GetMouseButtonDown(int f) const {
    return m_inputController && m_inputController->GetMouseButtonDown(f);
}
bool Umbrella::CoreAccess::GetMouseButtonUp(int f) const {
    return m_inputController && m_inputController->GetMouseButtonUp(f);
}
bool Umbrella::CoreAccess::GetMouseButton(int f) const { return m_inputController && m_inputController->GetMouseButton(f); }
void Umbrella::CoreAccess::CacheResource(const std::string& url, const std::string& resourceId,
                                         std::function<void(bool)> del) {
    if (m_webResourcesManager) m_webResourcesManager->CacheResource(url, resourceId, std::move(del));
}
// Unlike the device getters above, nullopt has two meanings here: no web resource manager, or a
// resource that is not cached. In either case the caller has no local file to use.
std::optional<std::string> Umbrella::CoreAccess::GetCachedResource(const std::string& url) const {
    return m_webResourcesManager ? m_webResourcesManager->GetCachedResource(url) : std::nullopt;
}
bool Umbrella::CoreAccess::IsResourceCached(const std::string& url) const {
    return m_webResourcesManager && m_webResourcesManager->IsResourceCached(url);
}

// Analytics ------------------------------------------------------------------

void Umbrella::AnalyticsAccess::AddEvent(std::shared_ptr<IAnalyticsEvent> e) {
    // Moving the shared pointer hands over this reference without touching the count; a caller
    // that kept its own copy still shares the same event object with the manager.
    if (m_analyticsManager) m_analyticsManager->AddEvent(std::move(e));
}
void Umbrella::AnalyticsAccess::AddDebugEvent(std::shared_ptr<IAnalyticsEvent> e) {
    if (m_analyticsManager) m_analyticsManager->AddDebugEvent(std::move(e));
}
int Umbrella::AnalyticsAccess::AddEventWithKey(std::shared_ptr<IAnalyticsEvent> e) {
    // Without a manager the key is 0 and the event is dropped, so getting a number back does not
    // by itself prove that the event was taken.
    return m_analyticsManager ? m_analyticsManager->AddEventWithKey(std::move(e)) : 0;
}
int Umbrella::AnalyticsAccess::AddDebugEventWithKey(std::shared_ptr<IAnalyticsEvent> e) {
    return m_analyticsManager ? m_analyticsManager->AddDebugEventWithKey(std::move(e)) : 0;
}

// Audio ------------------------------------------------------------------------

void Umbrella::AudioAccess::PlaySFX(const std::string& clipRef, float delay, bool force, bool looping,
                                    Callback callback, int channel, float pitch) {
    if (m_audioManager) m_audioManager->Play(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
// Makes the same Play call as PlaySFX. What sets music apart is the channel the caller passes:
// Brelvo's defaults are 1 for music and 2 for sound effects.
void Umbrella::AudioAccess::PlayMusic(const std::string& clipRef, float delay, bool force, bool looping,
                                      Callback callback, int channel, float pitch) {
    if (m_audioManager) m_audioManager->Play(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Umbrella::AudioAccess::PlayOneShotSFX(const std::string& clip, float volume, int channel, float pitch) {
    if (m_audioManager) m_audioManager->PlayOneShot(clip, volume, channel, pitch);
}
void Umbrella::AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (m_audioManager) m_audioManager->SetChannelVolumeInTime(channel, volume, time);
}
void Umbrella::AudioAccess::Stop(int channel) {
    if (m_audioManager) m_audioManager->Stop(channel);
}
std::vector<std::string> Umbrella::AudioAccess::AudioSoundList() const {
    return m_audioManager ? m_audioManager->AudioSoundList() : std::vector<std::string>{};
}
// Both enabled flags read false without an audio manager, even right after they were set to true,
// because the setters then have nowhere to keep the value.
bool Umbrella::AudioAccess::SFXEnabled() const { return m_audioManager && m_audioManager->SFXEnabled(); }
void Umbrella::AudioAccess::SetSFXEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetSFXEnabled(enabled);
}
bool Umbrella::AudioAccess::MusicEnabled() const { return m_audioManager && m_audioManager->MusicEnabled(); }
void Umbrella::AudioAccess::SetMusicEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetMusicEnabled(enabled);
}

// Game core --------------------------------------------------------------------

Umbrella::GameCoreAccess::GameCoreAccess(ILoadManager* loadManager, SaveDataManager* store)
    : m_loadManager(loadManager), m_progressManagerAccess(store) {}

// Adds the object to those holding the loading screen; UnregisterObject takes it out again.
// Without a load manager both do nothing, so callers can use the pair without asking whether the
// gate exists.
void Umbrella::GameCoreAccess::RegisterObject(const engine::Object& o) {
    if (m_loadManager) m_loadManager->AddObject(o);
}
void Umbrella::GameCoreAccess::UnregisterObject(const engine::Object& o) {
    if (m_loadManager) m_loadManager->UnregisterObject(o);
}

// The manager is made even when the store is null, so the pointer is set for the whole life of
// this access. That is why the methods below use it without the null test found in the other
// accesses.
Umbrella::GameCoreAccess::ProgressManagerAccess::ProgressManagerAccess(SaveDataManager* store)
    : m_progressManager(std::make_unique<BRGameCore::ProgressManager>(store)) {}
// Defined here, where ProgressManager is a complete type: std::unique_ptr must see the whole class
// in order to delete it.
Umbrella::GameCoreAccess::ProgressManagerAccess::~ProgressManagerAccess() = default;

int Umbrella::GameCoreAccess::ProgressManagerAccess::GetCurrentLevel() const { return m_progressManager->CurrentLevel(); }
int Umbrella::GameCoreAccess::ProgressManagerAccess::GetCurrentStage() const { return m_progressManager->CurrentStage(); }
void Umbrella::GameCoreAccess::ProgressManagerAccess::StartStage(int stageNumber) {
    m_progressManager->StartStage(stageNumber);
}
// All three arguments are ints, so the compiler cannot catch a swap: CompleteStage(5, 100, 2)
// means level size 5, score 100, stage 2. FailStage keeps the same order without the level size.
bool Umbrella::GameCoreAccess::ProgressManagerAccess::CompleteStage(int levelSize, int score, int stageNumber) {
    return m_progressManager->CompleteStage(levelSize, score, stageNumber);
}
void Umbrella::GameCoreAccess::ProgressManagerAccess::FailStage(int score, int stageNumber) {
    m_progressManager->FailStage(score, stageNumber);
}
void Umbrella::GameCoreAccess::ProgressManagerAccess::OverrideLevel(int level) { m_progressManager->OverrideLevel(level); }
void Umbrella::GameCoreAccess::ProgressManagerAccess::OverrideStage(int stage) { m_progressManager->OverrideStage(stage); }

// Haptics and server -------------------------------------------------------------

void Umbrella::HapticsAccess::Trigger(HapticType t) {
    if (m_hapticsManager) m_hapticsManager->Trigger(t);
}
// Amount and interval are forwarded as given; any limits on them are up to the manager.
void Umbrella::HapticsAccess::TriggerBurst(int amount, float between, HapticType t, bool useRealTime) {
    if (m_hapticsManager) m_hapticsManager->TriggerBurst(amount, between, t, useRealTime);
}
void Umbrella::HapticsAccess::SetEnabled(bool enabled) {
    if (m_hapticsManager) m_hapticsManager->SetEnabled(enabled);
}
// Does nothing when no server was supplied, so it can be called while the game runs on local data
// alone.
void Umbrella::ServerAccess::WriteOutCache() {
    if (m_server) m_server->WriteOutCache();
}

}  // namespace BRCore
