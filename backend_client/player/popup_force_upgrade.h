#pragma once
// PopupForceUpgrade: the pop-up the request queue shows when the backend
// demands a newer app (status 426). Its upgrade button opens the store page
// named by the settings in force ("links" -> "appstoreAndroidURL").
//
// That link comes from a remote document, so only a web link (http, https)
// or the store's own scheme ("market:") is followed; anything else (file:,
// intent:, javascript:, a link with blanks or control characters) is
// refused and logged. This desktop has no store app, so a "market:" link
// opens the store's web page for the same query instead.

#include <optional>
#include <string>
#include <string_view>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace BRServer::Player {

// Implemented by the settings document: the store link of its "links"
// record, or nullopt when the document has no such record.
class IStoreLinkSource {
public:
    virtual ~IStoreLinkSource() = default;
    virtual std::optional<std::string> GetAppStoreAndroidURL() const = 0;
};

class PopupForceUpgrade : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* STORE_WEB_PAGE = "https://play.google.com/store/apps/";

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    // The backend demands the upgrade: the pop-up stays until the app is replaced.
    bool AllowHardBackButtonPress() const override { return false; }

    void OnUpgradePressed();

    // http, https or market, with no blank or control character.
    static bool IsAllowedUpgradeUrl(std::string_view url);
    // The link handed to the platform: web links unchanged, "market://<q>"
    // as the store's web page for <q>; nullopt when the link is not allowed.
    static std::optional<std::string> LinkToOpen(std::string_view url);

private:
    engine::Ref<engine::Button> m_upgradeButton;
};

}  // namespace BRServer::Player
