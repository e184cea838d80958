/*
 * Parse turns a decoded language file into two stores, a tree of tables for single texts and one
 * flat map for lists, and the lookups read them back. GetString walks the tree one dotted part at
 * a time, while GetArray looks up the whole key at once, since ParseRecursive files each list
 * under its full path. A Parse that answers false can leave the object partly filled.
 */
#include "player_services/localisation/localised_language.h"

#include <limits>

#include "core_framework/json/json_value.h"

namespace BRLocalisation {

// For "GDPR.Title" the first round finds the dot at 4, steps into the table "GDPR" and sets start
// to 5; the second finds no dot, so "Title" has to be a text. A member name that itself holds a
// dot cannot be reached here, because the key is split at each dot.
std::optional<std::string> LocalisedLanguage::GetString(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    const Table* table = &m_strings;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        const std::string_view part = key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        auto it = table->entries.find(part);
        if (it == table->entries.end()) return std::nullopt;
        if (dot == std::string_view::npos) {
            if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
            return std::nullopt;
        }
        // get_if answers null when the part is a text, so a path that goes on past a text ends
        // here.
        const auto* nested = std::get_if<std::shared_ptr<Table>>(&it->second);
        if (!nested || !*nested) return std::nullopt;
        table = nested->get();
        start = dot + 1;
    }
}

const std::vector<std::string>* LocalisedLanguage::GetArray(std::string_view key) const {
    auto it = m_arrays.find(key);
    return it == m_arrays.end() ? nullptr : &it->second;
}

bool LocalisedLanguage::Parse(const BRCore::JsonObject& file, std::string& error) {
    const BRCore::JsonValue* locale = file.Find("locale");
    if (!locale || !locale->IsString()) {
        error = "\"locale\" is missing or not a string";
        return false;
    }
    m_id = locale->AsString();
    m_hasId = true;

    const BRCore::JsonValue* version = file.Find("version");
    const std::optional<int64_t> number = version ? version->GetInteger() : std::nullopt;
    // The range is checked before the cast below, so 2147483648 is refused rather than narrowed to
    // another number.
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max()) {
        error = "\"version\" is missing or not a 32-bit integer";
        return false;
    }
    m_version = static_cast<int32_t>(*number);

    const BRCore::JsonValue* text = file.Find("text");
    const BRCore::JsonObject* table = text ? text->GetObject() : nullptr;
    if (!table) {
        error = "\"text\" is missing or not an object";
        return false;
    }
    return ParseRecursive(*table, m_strings, "", error);
}

bool LocalisedLanguage::ParseRecursive(const BRCore::JsonObject& table, Table& target, const std::string& path,
                                       std::string& error) {
    for (const auto& member : table) {
        const std::string here = path.empty() ? member.key : path + "." + member.key;
        if (const std::string* text = member.value.GetString()) {
            target.entries[member.key] = *text;
        } else if (const BRCore::JsonArray* list = member.value.GetArray()) {
            std::vector<std::string>& texts = m_arrays[here];
            // Two members can give the same path: a list named "A.B" and a list "B" inside "A"
            // both arrive here as "A.B". Clearing makes the later one replace the earlier instead
            // of adding to it.
            texts.clear();
            for (const BRCore::JsonValue& element : *list) {
                const std::string* entry = element.GetString();
                if (!entry) {
                    error = "the list \"" + here + "\" holds a value that is not a string";
                    return false;
                }
                texts.push_back(*entry);
            }
        } else if (const BRCore::JsonObject* nested = member.value.GetObject()) {
            auto child = std::make_shared<Table>();
            // The child goes into the tree while still empty and is filled through the shared
            // pointer, so a failure further down leaves the entries read so far in place.
            target.entries[member.key] = child;
            if (!ParseRecursive(*nested, *child, here, error)) return false;
        } else {
            error = "\"" + here + "\" is not a string, a list or a table";
            return false;
        }
    }
    return true;
}

}  // namespace BRLocalisation
