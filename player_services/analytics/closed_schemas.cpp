/*
 * Fills in the one-shot event records, each of which gets its name and common keys from the base
 * constructor and then adds its own parameters. The static helpers turn enums and device figures
 * into the texts and numbers that are stored. Argument types have to match the catalogue's value
 * types exactly, since SetDictValue silently skips a mismatch. Nothing is sent from here; a
 * finished record still has to be handed to the manager.
 */
#include "player_services/analytics/closed_schemas.h"

namespace BRAnalytics {

using P = AnalyticParameterTypes;

PlayerInstallSchema::PlayerInstallSchema() : ClosedSchema("player_install") {
    // The base constructor may already have stamped this key with the backend's platform id;
    // setting it here puts the device platform in its place.
    SetDictValue<P::GameDevicePlatform>(DEVICE_PLATFORM);
    SetDictValue<P::GameDeviceVersion>(DEVICE_VERSION);
}

std::string_view SessionSchema::StateName(SessionState state) {
    return state == SessionState::STARTED ? "STARTED" : "ENDED";
}

SessionSchema::SessionSchema(SessionState state) : ClosedSchema("app_session") {
    SetDictValue<P::AppActionContext>(StateName(state));
}

float PlayerCreatedSchema::ScreenSizeInches(int32_t width, int32_t height, float dpi) {
    if (dpi == 0) return 0;
    // Converted before squaring, because an int32_t product overflows once a side exceeds 46340
    // pixels.
    float w = static_cast<float>(width), h = static_cast<float>(height);
    return std::sqrt(w * w + h * h) / dpi;
}

// The limit itself still counts as MOBILE; only a larger diagonal is a TABLET.
std::string PlayerCreatedSchema::DeviceType(float inches) { return inches > TABLET_INCHES ? "TABLET" : "MOBILE"; }

// Joins the ids with commas: "a" and "b" build up "a,b," and the last comma is then removed. An
// absent list and an empty one both give an empty text.
std::string PlayerCreatedSchema::SegmentList(const std::optional<std::vector<std::string>>& segmentIds) {
    std::string out;
    if (!segmentIds) return out;
    for (const std::string& id : *segmentIds) out += id + ",";
    if (!out.empty()) out.pop_back();
    return out;
}

PlayerCreatedSchema::PlayerCreatedSchema(const std::string& countryCode,
                                         const std::optional<std::vector<std::string>>& segmentIds,
                                         const Device& device, const std::string& attributionId)
    : ClosedSchema("player_created") {
    SetDictValue<P::GameDevicePlatform>(DEVICE_PLATFORM);
    SetDictValue<P::GameDeviceVersion>(DEVICE_VERSION);
    SetDictValue<P::GameDeviceModel>(device.model);
    SetDictValue<P::GameDeviceOs>(device.os);
    SetDictValue<P::GameDeviceScreenDpi>(device.dpi);
    SetDictValue<P::GameDeviceScreenHeight>(device.screenHeight);
    SetDictValue<P::GameDeviceScreenWidth>(device.screenWidth);
    SetDictValue<P::GameDeviceSystemMemory>(device.systemMemoryMb);
    SetDictValue<P::GameDeviceProcessorType>(device.processorType);
    // An empty country or attribution id leaves its key out, whereas the segment list below is
    // written even when it is empty.
    if (!countryCode.empty()) SetDictValue<P::GameDeviceCountry>(countryCode);
    SetDictValue<P::GameSegmentId>(SegmentList(segmentIds));
    // Computed once so that the reported size and the device type derived from it agree.
    float inches = ScreenSizeInches(device.screenWidth, device.screenHeight, device.dpi);
    SetDictValue<P::GameDeviceScreenSize>(inches);
    SetDictValue<P::GameDeviceType>(DeviceType(inches));
    if (!attributionId.empty()) SetDictValue<P::GameAppsflyerId>(attributionId);
}

GameSettingsReceivedSchema::GameSettingsReceivedSchema(float duration, int32_t bootCount)
    : ClosedSchema("game_settings_received") {
    SetDictValue<P::GameSettingsDuration>(duration);
    SetDictValue<P::GameBootCount>(bootCount);
}

GameLoadedSchema::GameLoadedSchema(int32_t bootCount, bool settingsReceived) : ClosedSchema("game_loaded") {
    SetDictValue<P::GameBootCount>(bootCount);
    SetDictValue<P::GameSettingsReceived>(settingsReceived);
}

std::string_view GameLevelProgressSchema::StateName(LevelProgressState state) {
    switch (state) {
        case LevelProgressState::START: return "start";
        case LevelProgressState::COMPLETE: return "complete";
        case LevelProgressState::FAIL: return "fail";
    }
    // Reached only by a number cast to the enum that matches none of its cases. The empty text is
    // still stored under the stage context key.
    return "";
}

GameLevelProgressSchema::GameLevelProgressSchema(int32_t level, int32_t stage, LevelProgressState state)
    : ClosedSchema("game_level_progress") {
    SetDictValue<P::GameLevelValue>(level);
    SetDictValue<P::GameStageValue>(stage);
    SetDictValue<P::GameStageContext>(StateName(state));
}

// Both texts have the same type, so swapped arguments would compile: the item id comes first and
// is stored as the item type.
GameItemSchema::GameItemSchema(const std::string& itemId, int32_t quantity, const std::string& context)
    : ClosedSchema("game_item") {
    SetDictValue<P::GameItemContext>(context);
    SetDictValue<P::GameItemType>(itemId);
    SetDictValue<P::GameItemValue>(quantity);
}

std::string_view PlayerInteractionSchema::ActionName(InteractionAction action) {
    // Indexed by the enum's numeric value, so the order here has to follow the enum; value 8 gives
    // "CLICK".
    static constexpr std::string_view names[] = {"TOGGLED", "COLLECT", "DOUBLE", "TRIPLE", "ACCEPT", "DECLINE",
                                                 "CORRECT", "WRONG",   "CLICK",  "EXIT",   "NONE"};
    auto i = static_cast<size_t>(action);
    // A negative value becomes a huge index in the cast, so this one comparison covers both ends
    // of the range.
    return i < std::size(names) ? names[i] : std::string_view{};
}

// Delegates to the text version so both forms fill the same keys. An action outside the table is
// recorded with an empty name.
PlayerInteractionSchema::PlayerInteractionSchema(const std::string& system, InteractionAction action, int32_t value)
    : PlayerInteractionSchema(system, std::string(ActionName(action)), value) {}

PlayerInteractionSchema::PlayerInteractionSchema(const std::string& system, const std::string& action, int32_t value)
    : ClosedSchema("player_interaction") {
    // The system goes under the context key, which "app_session" records use for the session
    // state, so the key has to be read together with the event name.
    SetDictValue<P::AppActionContext>(system);
    SetDictValue<P::AppActionType>(action);
    SetDictValue<P::AppActionValue>(value);
}

// Stores the id as given; hashing is up to the caller.
AdvertisingIDSchema::AdvertisingIDSchema(const std::string& hashedId) : ClosedSchema("hashed_ad_id") {
    SetDictValue<P::GameAdvertiserId>(hashedId);
}

AppsFlyerStartCalledSchema::AppsFlyerStartCalledSchema(std::optional<int32_t> bootCount)
    : ClosedSchema("game_appsflyer_start_called") {
    // Without a boot count the optional overload omits the key, so an unknown count is not
    // reported as 0.
    SetDictValue<P::GameBootCount>(bootCount);
}

}  // namespace BRAnalytics
