/*
 * Covers which links the upgrade popup follows. The link check is tested on its own first; then
 * the button is pressed, which takes the link from the game settings through the umbrella and
 * passes it to the engine's URL opener. The opener is set to record only, so the test reads back
 * what would have been opened.
 */
#include "backend_client/player/popup_force_upgrade.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "engine/platform/url_opener.h"

using BRServer::Player::PopupForceUpgrade;

// The store link comes from the remote settings: only web links and the
// store's own scheme are followed.
TEST(PopupForceUpgradeTest, OnlyWebAndStoreLinksAreOpened) {
    // Each link is paired with what should be opened, or with nothing when it is refused. The
    // scheme matches in either case: "HTTP" is kept as written, while "MARKET" is rewritten to the
    // store's web page with the same id. A scheme with nothing behind it is refused, and so is
    // white space in front, inside or at the end.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"https://play.example.com/store/apps/details?id=com.pelliwand.welldriver",
         "https://play.example.com/store/apps/details?id=com.pelliwand.welldriver"},
        {"HTTP://example.com/", "HTTP://example.com/"},
        {"market://details?id=com.pelliwand.welldriver",
         "https://play.google.com/store/apps/details?id=com.pelliwand.welldriver"},
        {"MARKET://details?id=x", "https://play.google.com/store/apps/details?id=x"},
        {"", std::nullopt},
        {"market://", std::nullopt},
        {"https://", std::nullopt},
        {"file:///data/data/com.pelliwand.welldriver/shared_prefs", std::nullopt},
        {"intent://details#Intent;scheme=market;end", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:support@example.com", std::nullopt},
        {"market://details?id=x --option", std::nullopt},
        {"https://example.com/\n", std::nullopt},
        {" https://example.com/", std::nullopt},
    };
    for (const auto& [url, opened] : cases) {
        EXPECT_EQ(PopupForceUpgrade::LinkToOpen(url), opened) << url;
        // The two functions must agree: a link is allowed exactly when there is something to open.
        EXPECT_EQ(PopupForceUpgrade::IsAllowedUpgradeUrl(url), opened.has_value()) << url;
    }
}

namespace {

// Settings object and link source in one, because the manager hands it out only by its settings
// base type.
struct StoreSettings : BRCore::GameSettingsBase, BRServer::Player::IStoreLinkSource {
    std::optional<std::string> link;
    std::optional<std::string> GetAppStoreAndroidURL() const override { return link; }
};

struct SettingsManager : BRCore::IGameSettingsManager {
    // Kept as non-const so that a test can change the link between presses without registering the
    // manager again.
    std::shared_ptr<StoreSettings> settings = std::make_shared<StoreSettings>();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return settings; }
    void OnApplicationPause(bool) override {}
};

}  // namespace

TEST(PopupForceUpgradeTest, UpgradeOpensTheSettingsStoreLinkWhenItIsAllowed) {
    ::unsetenv(engine::OPEN_URLS_ENV);  // record only
    SettingsManager manager;
    // The process-wide umbrella now points at a local, so it is reset before the test ends.
    BRCore::Umbrella::InitialiseGameSettingsUmbrella(&manager);
    PopupForceUpgrade popup;
    const std::pair<std::optional<std::string>, std::vector<std::string>> cases[] = {
        {std::nullopt, {}},  // no links record: nothing happens
        {"file:///etc/passwd", {}},
        {"market://details?id=com.pelliwand.welldriver",
         {"https://play.google.com/store/apps/details?id=com.pelliwand.welldriver"}},
        {"https://example.com/welldriver", {"https://example.com/welldriver"}},
    };
    for (const auto& [link, opened] : cases) {
        // Without this the URL opened for the market link would still be in the list when the last
        // case is compared.
        engine::ClearRequestedUrls();
        manager.settings->link = link;
        popup.OnUpgradePressed();
        EXPECT_EQ(engine::OpenedUrls(), opened) << link.value_or("(none)");
    }
    engine::ClearRequestedUrls();
    BRCore::Umbrella::Reset();
}
