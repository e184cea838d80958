/*
 * Holds the data side of the debugger switches: a list of system and flag pairs, one console flag,
 * and the table that ties each system value to its text. The constructor fills the list from that
 * table, and Reflect then hands the same members to the content fields by name. Code that needs a
 * system's text goes through SharedSystems::Name, which reads the table too. A new enum value
 * therefore has to be added to the table as well, or it gets no switch and an empty name.
 */
#pragma once
// DebuggerSettingsAsset: the editor-made switches of the debugger, one per
// debuggable system, loaded from "DebuggerSettings/DebuggerSettings". A new
// asset holds every system switched off, sorted by system name.

#include <string_view>
#include <vector>

#include "core_framework/debugging/shared_systems.h"
#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace BRCore::Debugging {

// One switch. It stores the enum value and derives the name on demand, so the two cannot drift
// apart.
struct DebuggerSetting {
    SharedSystems::Systems m_debugSystem = SharedSystems::SERVER;
    bool m_isEnabled = false;

    // Empty when m_debugSystem holds a number that the name table lacks; such entries would sort
    // to the front.
    std::string_view SystemName() const { return SharedSystems::Name(m_debugSystem); }
    DebuggerSetting Clone() const { return *this; }
    // The strings are the keys in content, so renaming one cuts off values already stored under
    // it.
    void Reflect(engine::Fields& f) {
        f("m_debugSystem", m_debugSystem);
        f("m_isEnabled", m_isEnabled);
    }
};

class DebuggerSettingsAsset : public engine::Asset {
public:
    static constexpr std::string_view TYPE_NAME = "DebuggerSettingsAsset";

    DebuggerSettingsAsset();

    void SetAllEnabled(bool enabled);
    // Passes the list as it stands: no sorting and no check for missing or repeated systems
    // happens here, so code must not count on the constructor's order after a load.
    void Reflect(engine::Fields& f) override {
        f("m_debuggerSettings", m_debuggerSettings);
        f("m_debugConsoleEnabled", m_debugConsoleEnabled);
    }

    // Starts with 50 entries, since the table runs from SERVER (0) to MAX_SYSTEMS (49) and the end
    // marker has a row as well.
    std::vector<DebuggerSetting> m_debuggerSettings;
    bool m_debugConsoleEnabled = false;
};

}  // namespace BRCore::Debugging

// Content files may name systems ("SAVE_DATA") as well as number them.
template <>
struct engine::EnumNames<BRCore::Debugging::SharedSystems::Systems> {
    using S = BRCore::Debugging::SharedSystems;
    // Each row pairs a value with its exact spelling. Name returns the first row that matches, so
    // a value should appear once.
    static constexpr std::pair<S::Systems, std::string_view> VALUES[] = {
        {S::SERVER, "SERVER"},
        {S::OS_MESSAGES, "OS_MESSAGES"},
        {S::HTTP_REQUEST, "HTTP_REQUEST"},
        {S::HTTP_RESPONSE, "HTTP_RESPONSE"},
        {S::SERVER_OBJECT, "SERVER_OBJECT"},
        {S::SERVER_CACHE, "SERVER_CACHE"},
        {S::ANALYTICS, "ANALYTICS"},
        {S::UA_ANALYTICS, "UA_ANALYTICS"},
        {S::AUDIO, "AUDIO"},
        {S::SCREEN_MANAGER, "SCREEN_MANAGER"},
        {S::POPUP_MANAGER, "POPUP_MANAGER"},
        {S::DRAG_AND_DROP, "DRAG_AND_DROP"},
        {S::QUEST, "QUEST"},
        {S::UIIMAGE_PICKER, "UIIMAGE_PICKER"},
        {S::CAMERA_FEED, "CAMERA_FEED"},
        {S::CORE, "CORE"},
        {S::WEB_IMAGE, "WEB_IMAGE"},
        {S::FACEBOOK_HELPER, "FACEBOOK_HELPER"},
        {S::MARKET, "MARKET"},
        {S::ADS, "ADS"},
        {S::GDPR, "GDPR"},
        {S::TEXT_MANAGER, "TEXT_MANAGER"},
        {S::UPGRADES_SERVER, "UPGRADES_SERVER"},
        {S::APPS_FLYER, "APPS_FLYER"},
        {S::DEBUG_UTILS, "DEBUG_UTILS"},
        {S::MENU_MEDIATOR, "MENU_MEDIATOR"},
        {S::NOTIFICATIONS, "NOTIFICATIONS"},
        {S::SAVE_DATA, "SAVE_DATA"},
        {S::EVERYPLAY, "EVERYPLAY"},
        {S::CROSS_PROMOTION, "CROSS_PROMOTION"},
        {S::GAME_SETTINGS, "GAME_SETTINGS"},
        {S::MUTATION_HISTORY, "MUTATION_HISTORY"},
        {S::SPECIAL_OFFER, "SPECIAL_OFFER"},
        {S::XPSYSTEM, "XPSYSTEM"},
        {S::ECONOMY, "ECONOMY"},
        {S::THEME_MANAGER, "THEME_MANAGER"},
        {S::NETWORK_MANAGER, "NETWORK_MANAGER"},
        {S::UNUSED_37, "UNUSED_37"},
        {S::PLAYER, "PLAYER"},
        {S::HAPTICS, "HAPTICS"},
        {S::FORCE_AB_TEST, "FORCE_AB_TEST"},
        {S::CLIENT_AB, "CLIENT_AB"},
        {S::ATTRIBUTION, "ATTRIBUTION"},
        {S::RATING, "RATING"},
        {S::ANALYTICS_V2, "ANALYTICS_V2"},
        {S::GAME_CORE, "GAME_CORE"},
        {S::XPROMO, "XPROMO"},
        {S::WEB_RESOURCES, "WEB_RESOURCES"},
        {S::LOADING, "LOADING"},
        {S::MAX_SYSTEMS, "MAX_SYSTEMS"},
    };
};

namespace engine {
class TypeRegistry;
}

namespace BRCore::Debugging {
// Lists the debugging layer's content-visible types.
void RegisterDebuggingTypes(engine::TypeRegistry& registry);
}  // namespace BRCore::Debugging
