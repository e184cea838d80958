/*
 * Converts a settings document between content JSON and its in-memory form, with the system's own
 * value tree as the step between. Reading fills the document from the tree, writes it straight
 * back out and walks the input beside that output, so a key the document did not take shows up as
 * missing. The field codec at the end runs this on a fresh document and hands it over only when
 * nothing was reported. Writing is the same path backwards, without the check.
 */
#include "game_settings/embedded/game_settings_asset.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core_framework/json/json_value.h"
#include "engine/content/fields.h"

namespace BRGameSettings::GameSettings {

namespace {

// Content is read with nlohmann; the document fills from the system's own
// value tree, so the content object is carried over node by node.
BRCore::JsonValue ToValue(const nlohmann::json& in) {
    switch (in.type()) {
        case nlohmann::json::value_t::boolean: return BRCore::JsonValue(in.get<bool>());
        case nlohmann::json::value_t::number_integer: return BRCore::JsonValue(in.get<int64_t>());
        // The nlohmann parser gives non-negative whole numbers this type, so a plain 3 arrives
        // here and not in the signed case. Up to INT64_MAX the value stays an exact integer;
        // 9223372036854775808, one above it, becomes a double.
        case nlohmann::json::value_t::number_unsigned: {
            const uint64_t u = in.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT64_MAX)) return BRCore::JsonValue(static_cast<int64_t>(u));
            return BRCore::JsonValue(static_cast<double>(u));
        }
        case nlohmann::json::value_t::number_float: return BRCore::JsonValue(in.get<double>());
        case nlohmann::json::value_t::string: return BRCore::JsonValue(in.get<std::string>());
        case nlohmann::json::value_t::array: {
            BRCore::JsonArray out;
            out.reserve(in.size());
            for (const nlohmann::json& element : in) out.push_back(ToValue(element));
            return out;
        }
        case nlohmann::json::value_t::object: {
            BRCore::JsonObject out;
            for (auto it = in.begin(); it != in.end(); ++it) out.Set(it.key(), ToValue(it.value()));
            return out;
        }
        default: return nullptr;
    }
}

// Integers are tried before numbers in general: a double is exact only up to 2^53, so a large id
// or time sent through AsDouble could change.
nlohmann::json FromValue(const BRCore::JsonValue& in) {
    if (const bool* b = in.GetBool()) return *b;
    if (std::optional<int64_t> i = in.GetInteger()) return *i;
    if (in.IsNumber()) return in.AsDouble();
    if (const std::string* s = in.GetString()) return *s;
    if (const BRCore::JsonArray* a = in.GetArray()) {
        nlohmann::json out = nlohmann::json::array();
        for (const BRCore::JsonValue& element : *a) out.push_back(FromValue(element));
        return out;
    }
    if (const BRCore::JsonObject* o = in.GetObject()) {
        nlohmann::json out = nlohmann::json::object();
        for (const BRCore::JsonMember& member : *o) out[member.key] = FromValue(member.value);
        return out;
    }
    return nullptr;
}

// Every key of the content object must come back when the filled document
// is written out: what does not was bound by nothing. A record or list
// given where the document holds a plain value is refused as well.
void CheckBound(const nlohmann::json& in, const BRCore::JsonValue& written, const std::string& path,
                std::vector<std::string>& problems) {
    if (in.is_object()) {
        const BRCore::JsonObject* out = written.GetObject();
        if (!out) {
            problems.push_back("\"" + path + "\": expected a plain value, not an object");
            return;
        }
        for (auto it = in.begin(); it != in.end(); ++it) {
            // The root has an empty path, so a top-level key gets no leading dot. Deeper ones read
            // like "gameplaySettings.prizeBoxSettings.enabled".
            const std::string key = path.empty() ? it.key() : path + "." + it.key();
            const BRCore::JsonValue* member = out->Find(it.key());
            if (!member) {
                problems.push_back("\"" + key + "\": not a key of the settings document");
                // Goes on to the next key, so one load reports all the unknown keys of an object
                // together.
                continue;
            }
            // A null in the content needs only its key to exist; there is nothing below it to
            // compare.
            if (!it.value().is_null()) CheckBound(it.value(), *member, key, problems);
        }
    } else if (in.is_array()) {
        const BRCore::JsonArray* out = written.GetArray();
        if (!out) {
            // An empty list keeps a null member: nothing to compare.
            if (!in.empty()) problems.push_back("\"" + path + "\": expected a plain value, not a list");
            return;
        }
        // Stops at the end of the shorter list, so neither is indexed out of range. The index
        // joins the path, as in "categoryData[0]".
        for (size_t i = 0; i < in.size() && i < out->size(); ++i)
            if (!in[i].is_null()) CheckBound(in[i], (*out)[i], path + "[" + std::to_string(i) + "]", problems);
    }
}

}  // namespace

bool GameSettingsAsset::ReadDocument(const nlohmann::json& in, GameSettings& document, engine::Fields& f) {
    // Must come first: ToValue turns only an object into a JsonObject, and the GetObject result is
    // dereferenced below without a test.
    if (!in.is_object()) return f.Fail("expected a settings document (an object)");
    BRCore::JsonValue table = ToValue(in);
    document.ParseResponse(*table.GetObject(), true);
    // The document is already filled by now, so after a false return it holds whatever keys did
    // bind. The caller has to discard it.
    std::vector<std::string> problems;
    CheckBound(in, BRCore::JsonValue(document.GenerateHashTable(false)), "", problems);
    for (const std::string& problem : problems) f.Fail(problem);
    return problems.empty();
}

nlohmann::json GameSettingsAsset::WriteDocument(GameSettings& document) {
    return FromValue(BRCore::JsonValue(document.GenerateHashTable(false)));
}

}  // namespace BRGameSettings::GameSettings

// Stands at global scope because a specialisation needs a namespace enclosing engine, and before
// Reflect because it must be declared ahead of the first use that would instantiate it.
template <> struct engine::FieldCodec<std::shared_ptr<BRGameSettings::GameSettings::GameSettings>> {
    using Document = BRGameSettings::GameSettings::GameSettings;
    static bool Read(const nlohmann::json& in, std::shared_ptr<Document>& out, engine::Fields& f) {
        // Filling a new document lets omitted keys keep their defaults, and leaves `out` untouched
        // when the read fails.
        auto document = std::make_shared<Document>();
        if (!BRGameSettings::GameSettings::GameSettingsAsset::ReadDocument(in, *document, f)) return false;
        out = std::move(document);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<Document>& value, engine::Fields&) {
        if (!value) return nullptr;
        return BRGameSettings::GameSettings::GameSettingsAsset::WriteDocument(*value);
    }
};

namespace BRGameSettings::GameSettings {

void GameSettingsAsset::Reflect(engine::Fields& f) { f("gameSettings", gameSettings); }

}  // namespace BRGameSettings::GameSettings
