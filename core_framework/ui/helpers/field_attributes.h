#pragma once
// Field attributes for the scene editor: a localisation-key picker and a
// sorting-layer picker. Nothing at run time reads them.

#include <string>
#include <vector>

namespace BRCore::UI {

struct TextLookupAttribute {
    std::string filter;
    bool useSubmenus = false;
    TextLookupAttribute(std::string f = {}, bool submenus = false) : filter(std::move(f)), useSubmenus(submenus) {}
};

struct SortingLayerAttribute {
    std::string m_layerName;
    explicit SortingLayerAttribute(std::string name = {}) : m_layerName(std::move(name)) {}
    static inline const std::vector<std::string> s_layers{
        "RateUsPopUp", "PopUpForceConnection", "ForceUpgradePopup", "BannerAdBlocker", "CrossPromotionBanner",
        "SpecialOffer", "RewardAdBlocker", "PopUpClearInterstitial", "PopUpInfo", "PopUpGDPR", "FakeSplashScreen",
        "CrossPromoInterstitial", "LoadingScreen", "IDFAPopUp"};
};

}  // namespace BRCore::UI
