/*
 * Passes text lookups on to one LocalisationManager, which exists once Initialise has run. Until
 * then each lookup sees the null pointer and gives its own empty answer: the fallback text, false,
 * 0 or an empty list. Initialise creates the manager before InitializeInGame chooses a language
 * for it.
 */
#include "player_services/localisation/text_manager.h"

#include "core_framework/facades/umbrella.h"
#include "engine/platform/random.h"

namespace BRLocalisation {

void TextManager::Initialise() {
    m_localisationManager = std::make_unique<LocalisationManager>();
    m_localisationManager->Initialize();
    InitializeInGame();
}

// Can be run again later to read the device's language code afresh; before Initialise it does
// nothing.
void TextManager::InitializeInGame() {
    if (!m_localisationManager) return;
    std::optional<std::string> code;
    if (BRCore::Umbrella::CoreAccess* core = BRCore::Umbrella::Core()) code = core->DeviceGetLanguageCode();
    // An empty code counts as no code, so both lead to "en".
    m_localisationManager->SetCurrentLanguage(
        code && !code->empty() ? *code : std::string(LocalisationManager::DEFAULT_LANGUAGE_ID));
}

std::string TextManager::Get(const std::string& key) const {
    return m_localisationManager ? m_localisationManager->GetString(key)
                                 : std::string(LocalisationManager::FALLBACK_TEXT);
}

std::string TextManager::Get(const std::string& key, int index) const {
    return m_localisationManager ? m_localisationManager->GetArrayEntry(key, index)
                                 : std::string(LocalisationManager::FALLBACK_TEXT);
}

bool TextManager::Contains(const std::string& key) const {
    return m_localisationManager && m_localisationManager->ContainsKey(key);
}

std::string TextManager::GetRandom(const std::string& key) const {
    const int count = Count(key);
    // A count of 0 covers a missing manager as well as an unknown or empty list, and returning
    // here keeps Range from being asked for an empty range.
    if (count <= 0) return std::string(LocalisationManager::FALLBACK_TEXT);
    return Get(key, engine::Random::Shared().Range(0, count));
}

int TextManager::Count(const std::string& key) const {
    return m_localisationManager ? m_localisationManager->GetArrayCount(key) : 0;
}

std::vector<std::string> TextManager::GetAll(const std::string& key) const {
    return m_localisationManager ? m_localisationManager->GetArray(key) : std::vector<std::string>{};
}

}  // namespace BRLocalisation
