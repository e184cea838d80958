#include "core_framework/save_data/bucket_codec.h"

#include "engine/platform/log.h"
#include "engine/platform/utf8_check.h"

#include <cmath>

#include "core_framework/json/json_codec.h"
#include "core_framework/json/json_serializer.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace BRCore {
namespace {

SaveValue FromJson(const JsonValue& j) {
    switch (j.GetType()) {
        case JsonValue::Type::Null: return std::monostate{};
        case JsonValue::Type::Bool: return *j.GetBool();
        case JsonValue::Type::Int: return j.AsInt();
        case JsonValue::Type::Long: return j.AsLong();
        case JsonValue::Type::Float:
        case JsonValue::Type::Double: return j.AsFloat();
        case JsonValue::Type::String: return j.AsString();
        case JsonValue::Type::Array:
        case JsonValue::Type::Object: break;
    }
    // Nested values are nobody's in this store; keep them verbatim.
    return SaveRawJson{JsonSerializer::JsonEncode(j).value_or("null")};
}

BucketCodec::Decoded TableFromJson(const JsonValue& j) {
    const JsonObject* object = j.GetObject();
    if (!object) return {std::nullopt, "not a JSON table"};
    SaveTable table;
    for (const JsonMember& member : *object) table.insert_or_assign(member.key, FromJson(member.value));
    return {std::move(table), {}};
}

BucketCodec::Decoded DecodeJson(std::string_view text) {
    bool ok = true;
    JsonValue j = JsonSerializer::JsonDecode(text, ok);
    if (!ok) return {std::nullopt, "not valid JSON"};
    return TableFromJson(j);
}

// The table's compact JSON, written entry by entry exactly as the JSON
// codec writes an object of the same members (the map's order), without
// building the object first.
bool AppendTable(std::string& out, const SaveTable& table) {
    out.push_back('{');
    bool first = true;
    for (const auto& [name, value] : table) {
        // Two broken names would both be written as U+FFFD and read back as
        // one entry, losing the other: refuse the table instead.
        if (!engine::IsValidUtf8(name)) {
            engine::Log::Error("save data: the entry name \"" + engine::PrintableText(name) +
                               "\" is not valid UTF-8; the table is not written");
            return false;
        }
        if (!first) out.append(", ");
        first = false;
        JsonCodec::AppendString(out, name);
        out.push_back(':');
        struct Visitor {
            std::string& out;
            bool operator()(std::monostate) const {
                out.append("null");
                return true;
            }
            bool operator()(bool b) const {
                out.append(b ? "true" : "false");
                return true;
            }
            bool operator()(int32_t i) const {
                JsonCodec::AppendNumber(out, int64_t{i});
                return true;
            }
            bool operator()(int64_t i) const {
                JsonCodec::AppendNumber(out, i);
                return true;
            }
            // JSON has no number for a non-finite float; refuse rather than
            // write a text that would not read back.
            bool operator()(float f) const { return JsonCodec::AppendNumber(out, static_cast<double>(f)); }
            bool operator()(const std::string& s) const {
                JsonCodec::AppendString(out, s);
                return true;
            }
            bool operator()(const SaveRawJson& raw) const {
                bool ok = true;
                const JsonValue parsed = JsonSerializer::JsonDecode(std::string_view(raw.text), ok);
                return ok && JsonCodec::AppendCompact(out, parsed, 1);
            }
        };
        if (!std::visit(Visitor{out}, value)) return false;
    }
    out.push_back('}');
    return true;
}

}  // namespace

std::optional<std::string> BucketCodec::EncodeTable(const SaveTable& table) {
    std::string out;
    out.reserve(16 + table.size() * 40);  // about an entry's text: fewer regrowths
    if (!AppendTable(out, table)) return std::nullopt;
    return out;
}

std::optional<std::string> BucketCodec::EncodeEnvelope(const SaveTable& table, std::string_view version) {
    auto plain = EncodeTable(table);
    if (!plain) return std::nullopt;
    const std::string packed = engine::GzipCompress(*plain);
    if (packed.empty()) return plain;
    // {"version":..., "compressed":true, "data":"<Base64>"}, as the codec
    // writes that object; Base64 needs no escapes.
    std::string out;
    out.reserve(64 + version.size() + (packed.size() + 2) / 3 * 4);
    out.append("{");
    JsonCodec::AppendString(out, KEY_VERSION);
    out.push_back(':');
    JsonCodec::AppendString(out, version);
    out.append(", ");
    JsonCodec::AppendString(out, KEY_COMPRESSED);
    out.append(":true, ");
    JsonCodec::AppendString(out, KEY_DATA);
    out.append(":\"");
    engine::Base64Append(out, packed);
    out.append("\"}");
    return out;
}

BucketCodec::Decoded BucketCodec::DecodeTable(std::string_view json) { return DecodeJson(json); }

BucketCodec::Decoded BucketCodec::Decode(std::string_view stored) {
    bool ok = true;
    JsonValue outer = JsonSerializer::JsonDecode(stored, ok);
    if (!ok) return {std::nullopt, "not valid JSON"};
    const JsonObject* object = outer.GetObject();
    if (!object) return {std::nullopt, "not a JSON table"};
    const JsonValue* compressed = object->Find(KEY_COMPRESSED);
    if (!compressed || !compressed->GetBool() || !*compressed->GetBool()) return TableFromJson(outer);

    const JsonValue* data = object->Find(KEY_DATA);
    if (!data || !data->GetString()) return {std::nullopt, "compressed without a \"data\" text"};
    auto bytes = engine::Base64Decode(*data->GetString());
    if (!bytes) return {std::nullopt, "\"data\" is not valid Base64"};
    auto text = engine::GzipDecompress(*bytes);
    if (!text) return {std::nullopt, "\"data\" is not a valid gzip stream"};
    Decoded inner = DecodeJson(*text);
    if (!inner.table) inner.error = "packed table: " + inner.error;
    return inner;
}

}  // namespace BRCore
