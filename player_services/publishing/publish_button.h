#pragma once
// PublishButton: the publisher's button. When it starts it reads the
// publishing link from the settings (links.publishingLink): without one its
// object is hidden; with one the banner (links.publishingBannerURI, on the
// publisher's image host) is fetched through the web image cache under the
// key "PublishingBanner" and shown on m_banner (a failure leaves the banner
// as it is). Pressing it opens the link with the desktop's URL opener, which
// takes only http, https and mailto links and never goes through a shell,
// since the link comes from a downloaded document.

#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace BRCore {

class PublishButton : public BRCore::BaseBehaviour {
public:
    static constexpr const char* CACHE_NAME = "PublishingBanner";
    static constexpr const char* DEFAULT_IMAGE_HOST = "https://images.welldriver.example/";

    std::string GetURL() const;
    void OnPublishPressed();

    void OnFirstFrame() override;
    void Reflect(engine::Fields& f) override;

    engine::Ref<engine::Image> m_banner;
    std::string m_url;
    std::string m_imageHost = DEFAULT_IMAGE_HOST;

private:
    void LoadImage();
};

}  // namespace BRCore
