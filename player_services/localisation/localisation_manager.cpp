/*
 * Finds, loads and serves the texts of one current language. SetLanguage picks it, reading files
 * through ReadLanguageFile into m_languages; the getters then answer from m_currentLanguage alone
 * and fall back to a fixed text, an empty list or zero. SaveLanguageToFile writes to the place the
 * reader looks in, since both build the name with FilePath.
 */
#include "player_services/localisation/localisation_manager.h"

#include <filesystem>
#include <system_error>

#include "core_framework/json/json_serializer.h"
#include "core_framework/json/json_value.h"
#include "engine/content/resources.h"
#include "engine/platform/atomic_file_writer.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace BRLocalisation {

namespace {
// An id of 64 characters passes, one of 65 does not.
constexpr size_t MAX_ID_LENGTH = 64;

void LogNotJson(const std::string& error) { engine::Log::Error("The text file is not in JSON format, " + error); }
}  // namespace

// Only ASCII letters, digits, "_" and "-" get through, so no dot or slash in an id can lead the
// path out of the folder. The extension is left for the caller to add.
std::optional<std::string> LocalisationManager::FilePath(std::string_view languageID) {
    if (languageID.empty() || languageID.size() > MAX_ID_LENGTH) return std::nullopt;
    for (char c : languageID) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!allowed) return std::nullopt;
    }
    return std::string(FILEFOLDER) + "/" + std::string(BASEFILENAME) + std::string(languageID);
}

// The read comes first so that a newer file can replace a loaded language; asking DoLanguageExist
// first would skip it. A read that stores nothing still counts when the language is already held.
bool LocalisationManager::ReadOrFind(const std::string& languageID) {
    return ReadLanguageFile(languageID) || DoLanguageExist(languageID);
}

// Tries the full id, then the part before the first "_", then the default: "en_GB" with neither a
// file nor a loaded entry goes on to "en".
void LocalisationManager::SetLanguage(const std::string& languageID) {
    m_currentLanguageID.clear();
    std::string chosen;
    if (ReadOrFind(languageID)) {
        chosen = languageID;
    } else {
        const size_t underscore = languageID.find('_');
        // An id that starts with "_" has no language part to try.
        if (underscore != std::string::npos && underscore > 0) {
            const std::string language = languageID.substr(0, underscore);
            if (ReadOrFind(language)) chosen = language;
        }
    }
    if (chosen.empty()) {
        chosen = std::string(DEFAULT_LANGUAGE_ID);
        if (!DoLanguageExist(chosen)) ReadLanguageFile(chosen);
    }
    m_currentLanguageID = chosen;
    auto it = m_languages.find(chosen);
    if (it != m_languages.end()) m_currentLanguage = it->second;
}

// True means a new entry was stored; false also covers a file whose version is no higher than the
// one held.
bool LocalisationManager::ReadLanguageFile(const std::string& languageID) {
    const std::optional<std::string> path = FilePath(languageID);
    if (!path) {
        if (!languageID.empty())
            engine::Log::Warning("localisation: the language id \"" + languageID + "\" is not a file name; no file read");
        return false;
    }
    // A language without a file is an ordinary case (the device's
    // "en_GB" has none): answered quietly.
    const std::string resource = *path + std::string(FILEEXTENSION);
    const auto onDisk = engine::Resources::FileFor(*path, FILEEXTENSION);
    std::error_code ec;
    // With the error code passed in, a failing check gives false instead of throwing.
    if (!onDisk || !std::filesystem::is_regular_file(*onDisk, ec)) return false;
    std::optional<std::string> text = engine::Resources::LoadText(resource);
    if (!text) return false;

    bool success = true;
    const BRCore::JsonValue json = BRCore::JsonSerializer::JsonDecode(std::string_view(*text), success);
    const BRCore::JsonObject* file = json.GetObject();
    // Valid JSON with another top level, such as an array, is refused too.
    if (!success || !file) {
        LogNotJson(resource + " is not a valid JSON object");
        return false;
    }
    auto language = std::make_shared<LocalisedLanguage>();
    std::string error;
    if (!language->Parse(*file, error)) {
        LogNotJson(resource + ": " + error);
        // What was read before the failure is kept, as long as it says
        // which language it is.
        if (!language->HasID()) return false;
    }
    auto it = m_languages.find(language->ID());
    if (it != m_languages.end()) {
        // With version 3 held, a file of version 3 is ignored and one of version 4 takes its
        // place. The old entry is erased first because emplace keeps an existing key.
        if (it->second->Version() >= language->Version()) return false;
        m_languages.erase(it);
    }
    m_languages.emplace(language->ID(), std::move(language));
    return true;
}

std::string LocalisationManager::GetString(std::string_view key) const {
    if (!m_currentLanguage) return std::string(FALLBACK_TEXT);
    return m_currentLanguage->GetString(key).value_or(std::string(FALLBACK_TEXT));
}

bool LocalisationManager::ContainsKey(std::string_view key) const {
    return m_currentLanguage && m_currentLanguage->Strings().entries.count(key) != 0;
}

std::vector<std::string> LocalisationManager::GetArray(std::string_view key) const {
    const std::vector<std::string>* list = m_currentLanguage ? m_currentLanguage->GetArray(key) : nullptr;
    return list ? *list : std::vector<std::string>{};
}

int LocalisationManager::GetArrayCount(std::string_view key) const {
    const std::vector<std::string>* list = m_currentLanguage ? m_currentLanguage->GetArray(key) : nullptr;
    return list ? static_cast<int>(list->size()) : 0;
}

std::string LocalisationManager::GetArrayEntry(std::string_view key, int index) const {
    const std::vector<std::string>* list = m_currentLanguage ? m_currentLanguage->GetArray(key) : nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge size_t.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return std::string(FALLBACK_TEXT);
    return (*list)[static_cast<size_t>(index)];
}

std::string LocalisationManager::GetArrayRandomEntry(std::string_view key) const {
    const int count = GetArrayCount(key);
    // Keeps an empty or unknown list from asking Range for a number out of none.
    if (count <= 0) return std::string(FALLBACK_TEXT);
    return GetArrayEntry(key, engine::Random::Shared().Range(0, count));
}

// Writes only: the languages in memory stay as they are until the file is read again.
bool LocalisationManager::SaveLanguageToFile(std::string_view json, const std::string& languageID) {
    const std::optional<std::string> path = FilePath(languageID);
    const auto file = path ? engine::Resources::FileFor(*path, FILEEXTENSION) : std::nullopt;
    if (!file) {
        engine::Log::Error("localisation: the language id \"" + languageID + "\" is not a file name; nothing written");
        return false;
    }
    return engine::AtomicFileWriter::Write(*file, json);
}

}  // namespace BRLocalisation
