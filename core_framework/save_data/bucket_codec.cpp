#include "core_framework/save_data/bucket_codec.h"

#include <cmath>

#include "core_framework/json/json_serializer.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace BRCore {
namespace {

std::optional<JsonValue> ToJson(const SaveValue& value) {
    struct Visitor {
        std::optional<JsonValue> operator()(std::monostate) const { return JsonValue(nullptr); }
        std::optional<JsonValue> operator()(bool b) const { return JsonValue(b); }
        std::optional<JsonValue> operator()(int32_t i) const { return JsonValue(i); }
        std::optional<JsonValue> operator()(int64_t i) const { return JsonValue(i); }
        std::optional<JsonValue> operator()(float f) const {
            // JSON has no number for these; refuse rather than write a text
            // that would not read back.
            if (!std::isfinite(f)) return std::nullopt;
            return JsonValue(f);
        }
        std::optional<JsonValue> operator()(const std::string& s) const { return JsonValue(s); }
        std::optional<JsonValue> operator()(const SaveRawJson& raw) const {
            bool ok = true;
            JsonValue parsed = JsonSerializer::JsonDecode(std::string_view(raw.text), ok);
            if (!ok) return std::nullopt;
            return parsed;
        }
    };
    return std::visit(Visitor{}, value);
}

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

}  // namespace

std::optional<std::string> BucketCodec::EncodeTable(const SaveTable& table) {
    JsonObject out;
    out.Reserve(table.size());
    for (const auto& [name, value] : table) {
        auto j = ToJson(value);
        if (!j) return std::nullopt;
        out.Set(name, std::move(*j));
    }
    return JsonSerializer::JsonEncode(JsonValue(std::move(out)));
}

std::optional<std::string> BucketCodec::EncodeEnvelope(const SaveTable& table, std::string_view version) {
    auto plain = EncodeTable(table);
    if (!plain) return std::nullopt;
    std::string packed = engine::GzipCompress(*plain);
    if (packed.empty()) return plain;
    JsonObject envelope;
    envelope.Set(std::string(KEY_VERSION), JsonValue(version));
    envelope.Set(std::string(KEY_COMPRESSED), JsonValue(true));
    envelope.Set(std::string(KEY_DATA), JsonValue(engine::Base64Encode(packed)));
    return JsonSerializer::JsonEncode(JsonValue(std::move(envelope)));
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
