#pragma once
// Debugger: the framework's debugging layer. In this build its logging,
// printing and switching operations do nothing (no output, no file, no
// preference read); what runs is Init at start-up and the formatting
// helpers, whose texts nothing depends on.

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "core_framework/debugging/shared_systems.h"
#include "core_framework/json/json_value.h"

namespace engine {
class Object;
}

namespace BRCore::Debugging {

class AssertManager;

class Debugger {
public:
    enum class Severity : int32_t { MESSAGE = 1, WARNING = 16, ERROR = 256 };
    enum class Colour : int32_t { WHITE = 0, RED = 1, BLUE = 2, GREEN = 3, YELLOW = 4, BLACK = 5 };

    static constexpr std::string_view WHITE = "C0C0C0FF";
    static constexpr std::string_view RED = "FF0000FF";
    static constexpr std::string_view BLUE = "00FFFFFF";
    static constexpr std::string_view GREEN = "00FF00FF";
    static constexpr std::string_view YELLOW = "FFFF00FF";
    static constexpr std::string_view BLACK = "000000FF";
    static constexpr std::string_view DEBUG_STRING_WITH_COLOUR = "<color=#{0}>{1}</color>";
    static constexpr std::string_view SAVE_FILE = "tivvel_log.txt";
    static constexpr std::string_view PREVIOUS_SAVE_FILE = "previous_tivvel_log.txt";
    static constexpr std::string_view PREFS_IM_GUI_ON = "IM_GUI_ON";
    static constexpr std::string_view SETTINGS_PATH = "DebuggerSettings/DebuggerSettings";

    struct System {
        std::string name;
        bool enableLogging = false;
    };

    // Reads the debugger settings asset when there is one; a missing or
    // unreadable asset is fine. Changes nothing else.
    static void Init();

    static void Log(std::string_view log, Severity severity = Severity::MESSAGE,
                    const engine::Object* contextObj = nullptr, SharedSystems::Systems system = SharedSystems::CORE,
                    Colour colour = Colour::WHITE) {}
    static void Log(std::string_view log, SharedSystems::Systems system, Colour colour = Colour::WHITE,
                    const engine::Object* contextObj = nullptr) {}
    static void Warning(std::string_view log, SharedSystems::Systems system = SharedSystems::CORE,
                        const engine::Object* contextObj = nullptr) {}
    static void Error(std::string_view log, const engine::Object* contextObj = nullptr) {}
    static void Assert(bool condition, std::string_view message) {}
    static void LogHashtableAsJson(const JsonObject& table) {}
    static void PrintHashTableAsServerObject(const JsonObject& table) {}
    static void PrintDictionaryAsServerObject(const JsonObject& table) {}
    static void PrintHashTableKeys(const JsonObject& table) {}
    static void SetLoggingEnabled(bool enabled, SharedSystems::Systems system) {}
    static void EnableDebugPopups(bool enabled) {}
    static void EnableAllSystems(bool enabled) {}
    static void SetLoggingLevel(Severity severity) {}
    static void CloseFileStream() {}

    static void IgnoreStackTrace(std::string_view text);
    static const std::set<std::string, std::less<>>& IgnoredStackTraces();

    // The colour's RGBA hex text; "C0C0C0FF" for a value outside the list.
    static std::string_view GetColour(Colour colour);
    // `level` tab characters; empty below 1.
    static std::string GetTabs(int level);
    // The table as indented JSON-like text: one member per line with its
    // quoted key, nested tables and lists one level deeper.
    static std::string ServerObjectAsString(const JsonObject& table, int level = 0);

    // Whether Init found the settings asset (for start-up's own checks).
    static bool SettingsLoaded();

    // The log file and the assert manager a logging build would use; this
    // build never opens the one nor sets the other.
    static inline std::FILE* s_logStream = nullptr;
    static inline AssertManager* s_assertManager = nullptr;
};

}  // namespace BRCore::Debugging
