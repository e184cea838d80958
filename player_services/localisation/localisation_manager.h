#pragma once
// LocalisationManager: loads language files from the resources and answers
// text lookups in the selected language.
//
// The file of language id X is the text resource
// "Configs/Localisation/Localisation_X" (a ".txt" file). An id is made of
// letters, digits, "_" and "-" only: it comes from the device, and an id
// with a separator or ".." would name another resource, so such an id has
// no file.
//
// Choosing a language (SetLanguage): the id itself when its file loads or it
// is loaded already; else the part before its first "_" ("pt_BR" -> "pt");
// else English. A language is kept under the "locale" its file carries.
//
// Every lookup that finds nothing answers FALLBACK_TEXT, which callers show
// as it is: a missing key, a key that names a table, a list entry outside
// its list, a random entry of an empty or unknown list.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player_services/localisation/localised_language.h"

namespace BRLocalisation {

class LocalisationManager {
public:
    static constexpr std::string_view DEFAULT_LANGUAGE_ID = "en";
    static constexpr std::string_view FALLBACK_TEXT = "-KEY NOT FOUND-";
    static constexpr std::string_view FILEFOLDER = "Configs/Localisation";
    static constexpr std::string_view BASEFILENAME = "Localisation_";
    static constexpr std::string_view FILEEXTENSION = ".txt";

    void Initialize() { m_currentLanguageID = std::string(DEFAULT_LANGUAGE_ID); }

    void SetCurrentLanguage(const std::string& languageID) { SetLanguage(languageID); }
    void SetLanguage(const std::string& languageID);
    // Loads the file of the id; true when a language was added or replaced.
    bool ReadLanguageFile(const std::string& languageID);
    bool DoLanguageExist(const std::string& languageID) const { return m_languages.count(languageID) != 0; }

    std::string GetString(std::string_view key) const;
    // Only the top-level keys of the current language count.
    bool ContainsKey(std::string_view key) const;
    std::vector<std::string> GetArray(std::string_view key) const;
    int GetArrayCount(std::string_view key) const;
    std::string GetArrayEntry(std::string_view key, int index) const;
    std::string GetArrayRandomEntry(std::string_view key) const;
    // The current language's version (0 without one).
    int GetCurrentVersion() const { return m_currentLanguage ? m_currentLanguage->Version() : 0; }

    // Writes a language file into the content folder (a development aid).
    // Answers false, logged, for an unsafe id or a failed write.
    bool SaveLanguageToFile(std::string_view json, const std::string& languageID);
    bool SaveLanguageStringToFile(std::string_view json, const std::string& languageID) {
        return SaveLanguageToFile(json, languageID);
    }

    // The resource path of an id's file; nullopt for an id that is not safe.
    static std::optional<std::string> FilePath(std::string_view languageID);

    // The id chosen by the last SetLanguage ("" while none).
    const std::string& CurrentLanguageID() const { return m_currentLanguageID; }
    const LocalisedLanguage* CurrentLanguage() const { return m_currentLanguage.get(); }

private:
    bool ReadOrFind(const std::string& languageID);

    std::string m_currentLanguageID{DEFAULT_LANGUAGE_ID};
    std::map<std::string, std::shared_ptr<const LocalisedLanguage>, std::less<>> m_languages;
    std::shared_ptr<const LocalisedLanguage> m_currentLanguage;
};

}  // namespace BRLocalisation
