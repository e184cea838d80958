#pragma once
// The contracts between the facades (and start-up) and the service managers.
//
// Most managers live in layers above this one (backend client, game
// settings, player services) or are built after it; each implements the
// interface below that start-up and the facades speak to. Start-up creates
// a manager only when its layer registered a factory (StartupModules), and
// the facades answer neutrally while one is absent, so the game runs on
// local data before those layers exist.
//
// Types owned by a higher layer appear here only as bases the higher layer
// derives from (GameSettingsBase, IAnalyticsEvent).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class Canvas;
class Object;
}  // namespace engine

namespace BRCore {

// Base of the remote settings document; the settings layer derives it.
class GameSettingsBase {
public:
    virtual ~GameSettingsBase() = default;
};

// Base of every analytics event record, closed or open.
class IAnalyticsEvent {
public:
    virtual ~IAnalyticsEvent() = default;
    virtual std::string_view EventName() const = 0;
};

// Base of the backend's consent record (the player document's consent
// elements), which the consent manager reconciles with its stored answers.
class ConsentRecordBase {
public:
    virtual ~ConsentRecordBase() = default;
};

// What an advert reports when it ends; the inert adverts always finish.
enum class VideoResult : int { Finished = 3 };

enum class HapticType : int {
    SELECTION = 0,
    LIGHT = 1,
    MEDIUM = 2,
    HEAVY = 3,
    NOTIFICATION = 4,
    SUCCESS = 5,
    WARNING = 6,
    FAIL = 7,
};

using Callback = std::function<void()>;

// Core modules ------------------------------------------------------------

class IAppLifecycleRelay {
public:
    virtual ~IAppLifecycleRelay() = default;
    virtual void SetReadyForMessages() = 0;
    // Raised when the platform warns that memory is low.
    virtual engine::Event<>& MemoryWarning() = 0;
};

class IDeviceSettings {
public:
    virtual ~IDeviceSettings() = default;
    virtual std::string GetLanguageCode() const = 0;
    virtual std::string GetRegion() const = 0;
    virtual bool IsIDFAHardPopUpAvailable() const = 0;
    virtual bool IsIDFASoftPopUpAvailable() const = 0;
    // The storage permission as the device-settings bridge reports it.
    virtual bool HasStoragePermission() const = 0;
};

class ILocalPushNotification {
public:
    virtual ~ILocalPushNotification() = default;
    // Cancels every pending notification.
    virtual void Initialise() = 0;
    virtual void CreateLocalPushNotification(int64_t inMilliseconds, const std::string& title,
                                             const std::string& messageBody, const std::string& cancelKey) = 0;
    // Schedules on pause, cancels on resume.
    virtual void OnApplicationPause(bool paused) = 0;
};

class ICoreUI {
public:
    virtual ~ICoreUI() = default;
    virtual void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) = 0;
    virtual engine::Canvas* GetCanvas() const = 0;
    virtual void SetCanvas(engine::Canvas* canvas) = 0;
    virtual void SetCanvasDontDestroy() = 0;
};

class IInputController {
public:
    virtual ~IInputController() = default;
    virtual bool GetMouseButtonDown(int fingerIndex) const = 0;
    virtual bool GetMouseButtonUp(int fingerIndex) const = 0;
    virtual bool GetMouseButton(int fingerIndex) const = 0;
};

class INetworkSettings {
public:
    virtual ~INetworkSettings() = default;
    virtual void CheckForConnectionToPlay(Callback closedCallback) = 0;
    virtual bool IsAirplaneMode() const = 0;
};

class IIDFAManager {
public:
    virtual ~IIDFAManager() = default;
    virtual void TryShowIDFAPopUp(Callback callback) = 0;
    virtual void TryShowIDFASoftPopUp(Callback callback) = 0;
    virtual void TryShowIDFAHardPopUp(Callback callback) = 0;
    virtual void TryShowIDFAUsingTimeBomb(Callback callback) = 0;
};

class IWebResources {
public:
    virtual ~IWebResources() = default;
    // `done` is told whether the resource is now cached.
    virtual void CacheResource(const std::string& url, const std::string& resourceId,
                               std::function<void(bool)> done) = 0;
    // The cached file's path, or nullopt.
    virtual std::optional<std::string> GetCachedResource(const std::string& url) const = 0;
    virtual bool IsResourceCached(const std::string& url) const = 0;
};

// The load gate's registry of objects holding the loading screen.
class ILoadManager {
public:
    virtual ~ILoadManager() = default;
    virtual void AddObject(const engine::Object& object) = 0;
    virtual void UnregisterObject(const engine::Object& object) = 0;
};

// The splash component on the start-up object.
class ISplashScreen {
public:
    virtual ~ISplashScreen() = default;
    virtual void Initialise() = 0;
};

// Backend client ----------------------------------------------------------

class IClientABTestSystem {
public:
    virtual ~IClientABTestSystem() = default;
    virtual std::string GetClientABGroupIDFromTestID(const std::string& testID) const = 0;
};

class IPlayerHandler {
public:
    virtual ~IPlayerHandler() = default;
};

class IServer {
public:
    virtual ~IServer() = default;
    virtual void SetupForcedABMode() = 0;
    virtual bool IsForcedABMode() const = 0;
    virtual void WriteOutCache() = 0;
    virtual std::string GetPlayerID() const = 0;
    virtual std::string GetInstallID() const = 0;
    virtual std::string GetPlatformID() const = 0;
    virtual bool GetIsLiveEnvironment() const = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void OnApplicationQuit() = 0;
};

// Game settings -----------------------------------------------------------

class IGameSettingsManager {
public:
    virtual ~IGameSettingsManager() = default;
    // The document in force (null before any).
    virtual std::shared_ptr<const GameSettingsBase> GetGameSettings() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
};

// Player services ---------------------------------------------------------

class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    // Suspension begins (true) or ends (false); told before anything else.
    virtual void OnSuspension(bool suspending) = 0;
    // Session end and flush on pause; continued or renewed on resume.
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void Flush() = 0;

    virtual void AddEvent(std::shared_ptr<IAnalyticsEvent> event) = 0;
    virtual void AddDebugEvent(std::shared_ptr<IAnalyticsEvent> event) = 0;
    virtual int AddEventWithKey(std::shared_ptr<IAnalyticsEvent> event) = 0;
    virtual int AddDebugEventWithKey(std::shared_ptr<IAnalyticsEvent> event) = 0;
    // The open event of `type` (under `key` when given), made by `make` when
    // there is none yet.
    virtual IAnalyticsEvent* GetOrJoinEvent(std::type_index type, std::optional<int> key,
                                            const std::function<std::shared_ptr<IAnalyticsEvent>()>& make) = 0;
    virtual void CloseEvent(std::type_index type, std::optional<int> key) = 0;

    // The progress record's level start, completion and failure (state 0, 1, 2).
    virtual void SendLevelProgressEvent(int level, int stage, int state) = 0;
    virtual void IncreaseRewardAdOfferedCount() = 0;
};

class IGDPRManager {
public:
    virtual ~IGDPRManager() = default;
    virtual bool HasGivenConsent() const = 0;
    virtual bool HasAnsweredGDPR() const = 0;
    virtual bool DoesGDPRApply() const = 0;
    // The consent record of a received player document (null: none).
    virtual void SetConsentRecord(std::shared_ptr<const ConsentRecordBase> record) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
};

class IAttributionManager {
public:
    virtual ~IAttributionManager() = default;
    virtual void CreateProvider() = 0;
    // Forwarded to the provider.
    virtual void OnApplicationPause(bool paused) = 0;
};

class ITextManager {
public:
    virtual ~ITextManager() = default;
    virtual std::string GetLocalisedString(const std::string& key) const = 0;
};

class IAudioManager {
public:
    virtual ~IAudioManager() = default;
    // Clips are named by their resource path.
    virtual void Play(const std::string& clipRef, float delay, bool force, bool looping, Callback callback,
                      int channel, float pitch) = 0;
    virtual void PlayOneShot(const std::string& clip, float volume, int channel, float pitch) = 0;
    virtual void SetChannelVolumeInTime(int channel, float volume, float time) = 0;
    virtual void Stop(int channel) = 0;
    virtual std::vector<std::string> AudioSoundList() const = 0;
    virtual bool SFXEnabled() const = 0;
    virtual void SetSFXEnabled(bool enabled) = 0;
    virtual bool MusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
};

class IHapticsManager {
public:
    virtual ~IHapticsManager() = default;
    virtual void Trigger(HapticType type) = 0;
    virtual void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType type,
                              bool useRealTime) = 0;
    virtual bool GetSupported() const = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace BRCore
