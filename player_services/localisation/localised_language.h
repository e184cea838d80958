#pragma once
// LocalisedLanguage: one loaded language file.
//
// A file is one JSON object: "locale" (the id the language is kept under),
// "version" (a higher version of the same locale replaces a lower one) and
// "text", nested tables whose string values are texts and whose array
// values are lists of texts. A text is addressed by its dotted path
// ("GDPR.Title" for {"GDPR": {"Title": ...}}); a list by the dotted path of
// its position ("Tips", "Menu.Lines"). Lists are kept apart from the text
// tables, so "Menu.Lines" is not a text.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace BRCore {
class JsonObject;
}

namespace BRLocalisation {

class LocalisedLanguage {
public:
    struct Table;
    // A text, or a nested table.
    using Value = std::variant<std::string, std::shared_ptr<Table>>;
    struct Table {
        std::map<std::string, Value, std::less<>> entries;
    };

    int32_t Version() const { return m_version; }
    const std::string& ID() const { return m_id; }
    const Table& Strings() const { return m_strings; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& Arrays() const { return m_arrays; }

    // The text at the dotted key; nullopt for a missing key, a key that
    // names a table, or a path that runs through a text.
    std::optional<std::string> GetString(std::string_view key) const;
    // The list at the dotted key, or null.
    const std::vector<std::string>* GetArray(std::string_view key) const;

    // Reads a decoded file. Fields are read in the order "locale",
    // "version", "text"; the first one that cannot be read stops the
    // reading and is described in `error`, and what was read before stays.
    // Answers whether everything was read.
    bool Parse(const BRCore::JsonObject& file, std::string& error);
    // Whether "locale" was read.
    bool HasID() const { return m_hasId; }

private:
    bool ParseRecursive(const BRCore::JsonObject& table, Table& target, const std::string& path, std::string& error);

    Table m_strings;
    int32_t m_version = 0;
    std::string m_id;
    bool m_hasId = false;
    std::map<std::string, std::vector<std::string>, std::less<>> m_arrays;
};

}  // namespace BRLocalisation
