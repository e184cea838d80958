/*
 * Turns a press of the upgrade button into at most one URL handed to the platform. OnCreated hooks
 * the button; each press reads the current settings, asks them for the store link through
 * IStoreLinkSource and passes it to LinkToOpen, which checks it with IsAllowedUpgradeUrl before
 * copying or rewriting it. Missing settings or a missing link end the press silently, while a
 * refused link is logged.
 */
#include "backend_client/player/popup_force_upgrade.h"

#include "core_framework/facades/umbrella.h"
#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"

namespace BRServer::Player {

namespace {

// The prefix must be lower case, since only the text's ASCII letters are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void PopupForceUpgrade::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_upgradeButton", m_upgradeButton);
}

void PopupForceUpgrade::OnCreated() {
    PopUpBase::OnCreated();
    if (engine::Button* button = m_upgradeButton.Get()) button->onClick.Add([this] { OnUpgradePressed(); }, *this);
}

bool PopupForceUpgrade::IsAllowedUpgradeUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "market://")) rest = url.substr(9);
    else return false;
    if (rest.empty()) return false;
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
    // and count as below 0x20.
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> PopupForceUpgrade::LinkToOpen(std::string_view url) {
    if (!IsAllowedUpgradeUrl(url)) return std::nullopt;
    if (StartsWithNoCase(url, "market://")) return std::string(STORE_WEB_PAGE) + std::string(url.substr(9));
    return std::string(url);
}

void PopupForceUpgrade::OnUpgradePressed() {
    BRCore::Umbrella::GameSettingsAccess* access = BRCore::Umbrella::GameSettings();
    std::shared_ptr<const BRCore::GameSettingsBase> settings = access ? access->GetGameSettings() : nullptr;
    // A dynamic_cast of null gives null, so the next test also covers absent settings.
    auto* source = dynamic_cast<const IStoreLinkSource*>(settings.get());
    if (!source) return;
    std::optional<std::string> url = source->GetAppStoreAndroidURL();
    if (!url) return;
    std::optional<std::string> link = LinkToOpen(*url);
    if (!link) {
        engine::Log::Warning("force upgrade: the store link of the settings is not a web or store link; not opened");
        return;
    }
    engine::OpenUrl(*link);
}

}  // namespace BRServer::Player
