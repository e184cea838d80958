#pragma once
// SharedSystems::Systems: the debuggable systems of the framework, whose
// logging the debugger settings switch on and off.

#include <cstdint>
#include <string_view>

namespace BRCore::Debugging {

struct SharedSystems {
    enum Systems : int32_t {
        SERVER = 0,
        OS_MESSAGES,
        HTTP_REQUEST,
        HTTP_RESPONSE,
        SERVER_OBJECT,
        SERVER_CACHE,
        ANALYTICS,
        UA_ANALYTICS,
        AUDIO,
        SCREEN_MANAGER,
        POPUP_MANAGER,  // 10
        DRAG_AND_DROP,
        QUEST,
        UIIMAGE_PICKER,
        CAMERA_FEED,
        CORE,
        WEB_IMAGE,
        FACEBOOK_HELPER,
        MARKET,
        ADS,
        GDPR,  // 20
        TEXT_MANAGER,
        UPGRADES_SERVER,
        APPS_FLYER,
        DEBUG_UTILS,
        MENU_MEDIATOR,
        NOTIFICATIONS,
        SAVE_DATA,
        EVERYPLAY,
        CROSS_PROMOTION,
        GAME_SETTINGS,  // 30
        MUTATION_HISTORY,
        SPECIAL_OFFER,
        XPSYSTEM,
        ECONOMY,
        THEME_MANAGER,
        NETWORK_MANAGER,
        UNUSED_37,
        PLAYER,
        HAPTICS,
        FORCE_AB_TEST,  // 40
        CLIENT_AB,
        ATTRIBUTION,
        RATING,
        ANALYTICS_V2,
        GAME_CORE,
        XPROMO,
        WEB_RESOURCES,
        LOADING,
        MAX_SYSTEMS,  // 49
    };

    // The value's name ("SERVER"); empty for a value outside the list.
    static std::string_view Name(Systems system);
};

}  // namespace BRCore::Debugging
