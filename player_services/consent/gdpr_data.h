#pragma once
// GDPRData: the consent pop-up's content (a data asset): the localisation
// keys of its title, body paragraphs, links and revoke texts, and the
// policy `version` under which answers are stored and sent.

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace BRGDPR {

class GDPRData : public engine::Asset {
public:
    struct BodyLink {
        std::string bodyKey;  // a paragraph's text key (may be empty)
        std::string linkKey;  // a link label's text key (may be empty)
        std::string link;     // the address the link opens
        void Reflect(engine::Fields& f) {
            f("bodyKey", bodyKey);
            f("linkKey", linkKey);
            f("link", link);
        }
    };

    std::string revokeConsentIosKey;
    std::string revokeConsentAndroidKey;
    std::string titleKey;
    std::string footerKey;  // not read
    std::vector<BodyLink> bodyLinks;
    std::string version;
    std::string acceptButton;          // not read
    std::string privacyPolicyVersion;  // not read

    void Reflect(engine::Fields& f) override {
        f("revokeConsentIosKey", revokeConsentIosKey);
        f("revokeConsentAndroidKey", revokeConsentAndroidKey);
        f("titleKey", titleKey);
        f("footerKey", footerKey);
        f("bodyLinks", bodyLinks);
        f("version", version);
        f("acceptButton", acceptButton);
        f("privacyPolicyVersion", privacyPolicyVersion);
    }
};

}  // namespace BRGDPR
