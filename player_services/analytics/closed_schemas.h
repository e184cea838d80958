#pragma once
// The closed records the system sends: each is logged as soon as it is
// added, with the keys of creation (BaseSchema) and the keys below.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player_services/analytics/base_schema.h"

namespace BRAnalytics {

inline constexpr std::string_view DEVICE_PLATFORM = "android";
inline constexpr std::string_view DEVICE_VERSION = "0.0.1.0";

// "player_install": once per installation.
class PlayerInstallSchema final : public ClosedSchema {
public:
    PlayerInstallSchema();
};

// "app_session": the session STARTED (resume) or ENDED (pause).
class SessionSchema final : public ClosedSchema {
public:
    enum class SessionState { STARTED = 0, ENDED = 1 };
    explicit SessionSchema(SessionState state);
    static std::string_view StateName(SessionState state);
};

// "player_created": the backend made the player.
class PlayerCreatedSchema final : public ClosedSchema {
public:
    // What the device reports of itself.
    struct Device {
        std::string model;
        std::string os;
        float dpi = 0;
        int32_t screenWidth = 0;   // pixels
        int32_t screenHeight = 0;  // pixels
        int32_t systemMemoryMb = 0;
        std::string processorType;
    };
    static constexpr float TABLET_INCHES = 6.75f;

    PlayerCreatedSchema(const std::string& countryCode, const std::optional<std::vector<std::string>>& segmentIds,
                        const Device& device, const std::string& attributionId = {});

    // The diagonal in inches (0 at 0 dpi), in single precision.
    static float ScreenSizeInches(int32_t width, int32_t height, float dpi);
    // "TABLET" above 6.75 inches, else "MOBILE".
    static std::string DeviceType(float inches);
    // "a,b"; "" for none.
    static std::string SegmentList(const std::optional<std::vector<std::string>>& segmentIds);
};

// "game_settings_received": how long the settings took, and on which boot.
class GameSettingsReceivedSchema final : public ClosedSchema {
public:
    GameSettingsReceivedSchema(float duration, int32_t bootCount);
};

// "game_loaded": the load gate opened.
class GameLoadedSchema final : public ClosedSchema {
public:
    GameLoadedSchema(int32_t bootCount, bool settingsReceived);
};

// "game_level_progress": a stage started, completed or failed.
class GameLevelProgressSchema final : public ClosedSchema {
public:
    enum class LevelProgressState { START = 0, COMPLETE = 1, FAIL = 2 };
    GameLevelProgressSchema(int32_t level, int32_t stage, LevelProgressState state);
    static std::string_view StateName(LevelProgressState state);  // lower case
};

// "game_item": an item granted.
class GameItemSchema final : public ClosedSchema {
public:
    GameItemSchema(const std::string& itemId, int32_t quantity, const std::string& context);
};

// "player_interaction": a switch, a pop-up choice and the like.
class PlayerInteractionSchema final : public ClosedSchema {
public:
    enum class InteractionAction {
        TOGGLED = 0, COLLECT = 1, DOUBLE = 2, TRIPLE = 3, ACCEPT = 4, DECLINE = 5,
        CORRECT = 6, WRONG = 7, CLICK = 8, EXIT = 9, NONE = 10,
    };
    PlayerInteractionSchema(const std::string& system, InteractionAction action, int32_t value);
    PlayerInteractionSchema(const std::string& system, const std::string& action, int32_t value);
    static std::string_view ActionName(InteractionAction action);
};

// "hashed_ad_id".
class AdvertisingIDSchema final : public ClosedSchema {
public:
    explicit AdvertisingIDSchema(const std::string& hashedId);
};

// "game_appsflyer_start_called": the attribution library was started.
class AppsFlyerStartCalledSchema final : public ClosedSchema {
public:
    // The boot count when usage statistics exist.
    explicit AppsFlyerStartCalledSchema(std::optional<int32_t> bootCount = std::nullopt);
};

}  // namespace BRAnalytics
