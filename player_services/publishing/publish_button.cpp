/*
 * Offers the publisher's link when the settings hold one. OnFirstFrame decides once whether the
 * button stays visible, then connects the press and starts the banner request. A press reads the
 * link again through GetURL instead of using m_url, so it follows settings that changed in
 * between.
 */
#include "player_services/publishing/publish_button.h"

#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game_settings/document/game_settings.h"
#include "player_services/web_cache/web_image.h"

namespace BRCore {

namespace {
// Null stands for missing settings, settings of another type and settings without links alike;
// GetURL turns it into an empty string.
std::shared_ptr<const BRGameSettings::GameSettings::Links> Links() {
    auto* access = Umbrella::GameSettings();
    if (!access) return nullptr;
    auto settings = std::dynamic_pointer_cast<const BRGameSettings::GameSettings::GameSettings>(access->GetGameSettings());
    return settings ? settings->links : nullptr;
}
}  // namespace

std::string PublishButton::GetURL() const {
    auto links = Links();
    return links ? links->publishingLink : std::string{};
}

void PublishButton::OnFirstFrame() {
    m_url = GetURL();
    if (m_url.empty()) {
        GetObject().SetActive(false);
        return;
    }
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnPublishPressed(); }, *this);
    LoadImage();
}

void PublishButton::LoadImage() {
    auto links = Links();
    if (!links || links->publishingBannerURI.empty()) return;
    // Noted under the same key as the request below, so that a picture still pending can be
    // cancelled when this component ends.
    RememberImageRequest(CACHE_NAME);
    // The callback holds a copy of the reference, not this, and resolves it when the picture
    // arrives; a banner gone by then is skipped.
    engine::Ref<engine::Image> banner = m_banner;
    Utils::WebImage::Request(
        m_imageHost + links->publishingBannerURI,
        [banner](const Utils::WebImage::ServerImage& image) {
            if (engine::Image* b = banner.Get()) b->SetPicture(image.texture);
        },
        [](const std::string&) {}, {}, CACHE_NAME);
}

void PublishButton::OnPublishPressed() { (void)engine::OpenUrl(GetURL()); }

void PublishButton::Reflect(engine::Fields& f) {
    f("m_banner", m_banner);
    f("m_url", m_url);
    f("m_imageHost", m_imageHost);
}

}  // namespace BRCore
