/*
 * Loads the optional debugger settings at start-up and formats JSON values as indented text. Init
 * records whether the settings asset was read; the switches it passes on go to SetLoggingEnabled,
 * which has an empty body in this build. For the text, ServerObjectAsString starts RenderObject,
 * which calls Render for each value and is called back by it for nested tables.
 */
#include "core_framework/debugging/debugger.h"

#include "core_framework/debugging/debugger_settings_asset.h"
#include "core_framework/json/json.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"

namespace BRCore::Debugging {

namespace {

// A function-local static is built on first use, so the set is ready even for a call made during
// static initialisation.
std::set<std::string, std::less<>>& IgnoreSet() {
    static std::set<std::string, std::less<>> s_ignoreDebug;
    return s_ignoreDebug;
}

bool s_settingsLoaded = false;

void Render(std::string& out, const JsonValue& value, int level);

// The opening brace is not indented, because it follows a key or the caller's own text; only
// members and the closing brace are. At level 0, a table with "a" set to 1 gives a brace, a line
// with one tab and "a": 1, then a closing brace. An empty table gives just the two braces on
// separate lines.
void RenderObject(std::string& out, const JsonObject& table, int level) {
    out += "{\n";
    size_t n = 0;
    for (const JsonMember& m : table) {
        out += Debugger::GetTabs(level + 1);
        // Encoding the key as a JSON string adds the quotes and escapes; a key that cannot be
        // encoded becomes an empty quoted string.
        out += JSON::JsonEncode(JsonValue(m.key)).value_or("\"\"");
        out += ": ";
        Render(out, m.value, level + 1);
        if (++n < table.Size()) out += ",";
        out += "\n";
    }
    out += Debugger::GetTabs(level);
    out += "}";
}

void Render(std::string& out, const JsonValue& value, int level) {
    if (const JsonObject* table = value.GetObject()) {
        RenderObject(out, *table, level);
    } else if (const JsonArray* list = value.GetArray()) {
        out += "[\n";
        for (size_t i = 0; i < list->size(); ++i) {
            out += Debugger::GetTabs(level + 1);
            Render(out, (*list)[i], level + 1);
            if (i + 1 < list->size()) out += ",";
            out += "\n";
        }
        out += Debugger::GetTabs(level);
        out += "]";
    } else {
        // A number that cannot be written (NaN) is still worth showing.
        out += JSON::JsonEncode(value).value_or(value.IsNumber() ? std::to_string(value.AsDouble()) : "?");
    }
}

}  // namespace

void Debugger::Init() {
    // Cleared first, so that a repeated Init which returns early does not keep reporting an
    // earlier success.
    s_settingsLoaded = false;
    // A build without the asset, or without its type, runs with every
    // switch off; nothing to complain about.
    if (!engine::Resources::Exists(SETTINGS_PATH)) return;
    if (!engine::Resources::Registry().HasAsset(DebuggerSettingsAsset::TYPE_NAME)) return;
    std::shared_ptr<DebuggerSettingsAsset> settings = engine::Resources::LoadAsset<DebuggerSettingsAsset>(SETTINGS_PATH);
    if (!settings) return;
    for (const DebuggerSetting& setting : settings->m_debuggerSettings)
        SetLoggingEnabled(setting.m_isEnabled, setting.m_debugSystem);
    s_settingsLoaded = true;
}

bool Debugger::SettingsLoaded() { return s_settingsLoaded; }

// The set keeps its own copy of the text, and adding the same text twice has no effect.
void Debugger::IgnoreStackTrace(std::string_view text) { IgnoreSet().emplace(text); }

const std::set<std::string, std::less<>>& Debugger::IgnoredStackTraces() { return IgnoreSet(); }

std::string_view Debugger::GetColour(Colour colour) {
    switch (colour) {
        case Colour::WHITE: return WHITE;
        case Colour::RED: return RED;
        case Colour::BLUE: return BLUE;
        case Colour::GREEN: return GREEN;
        case Colour::YELLOW: return YELLOW;
        case Colour::BLACK: return BLACK;
    }
    return WHITE;
}

// The check comes before the cast because a negative level turned into size_t would ask for an
// enormous string.
std::string Debugger::GetTabs(int level) { return level < 1 ? std::string() : std::string(static_cast<size_t>(level), '\t'); }

std::string Debugger::ServerObjectAsString(const JsonObject& table, int level) {
    std::string out;
    RenderObject(out, table, level);
    return out;
}

}  // namespace BRCore::Debugging
