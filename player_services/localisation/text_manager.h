#pragma once
// TextManager: the localised-text service that start-up creates and the
// facades call. Initialise creates its LocalisationManager and chooses the
// device's language (the core access's language code; English when there
// is no device bridge). Before Initialise every lookup answers the
// not-found text.

#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "player_services/localisation/localisation_manager.h"

namespace BRLocalisation {

class TextManager : public BRCore::ITextManager {
public:
    static constexpr std::string_view ELLIPSIS = "...";

    void Initialise();
    // Chooses the language of the device's language code.
    void InitializeInGame();

    std::string Get(const std::string& key) const;
    std::string Get(const std::string& key, int index) const;
    bool Contains(const std::string& key) const;
    // A uniformly random entry of the list; the not-found text for an
    // unknown or empty list.
    std::string GetRandom(const std::string& key) const;
    int Count(const std::string& key) const;
    std::vector<std::string> GetAll(const std::string& key) const;

    std::string GetLocalisedString(const std::string& key) const override { return Get(key); }

    LocalisationManager* Manager() const { return m_localisationManager.get(); }

private:
    std::unique_ptr<LocalisationManager> m_localisationManager;
};

}  // namespace BRLocalisation
