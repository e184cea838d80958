#include "core_framework/save_data/bucket_codec.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace BRCore {
namespace {

using Json = nlohmann::json;

std::optional<Json> ToJson(const SaveValue& value) {
    struct Visitor {
        std::optional<Json> operator()(std::monostate) const { return Json(nullptr); }
        std::optional<Json> operator()(bool b) const { return Json(b); }
        std::optional<Json> operator()(int32_t i) const { return Json(i); }
        std::optional<Json> operator()(int64_t i) const { return Json(i); }
        std::optional<Json> operator()(float f) const {
            if (f != f || f == std::numeric_limits<float>::infinity() || f == -std::numeric_limits<float>::infinity())
                return std::nullopt;
            return Json(static_cast<double>(f));
        }
        std::optional<Json> operator()(const std::string& s) const { return Json(s); }
        std::optional<Json> operator()(const SaveRawJson& raw) const {
            Json parsed = Json::parse(raw.text, nullptr, false);
            if (parsed.is_discarded()) return std::nullopt;
            return parsed;
        }
    };
    return std::visit(Visitor{}, value);
}

SaveValue FromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return std::monostate{};
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                return static_cast<float>(j.get<double>());
            int64_t v = j.get<int64_t>();
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(v);
            return v;
        }
        case Json::value_t::number_float: return static_cast<float>(j.get<double>());
        case Json::value_t::string: return j.get<std::string>();
        default: return SaveRawJson{j.dump()};
    }
}

std::optional<Json> TableToJson(const SaveTable& table) {
    Json out = Json::object();
    for (const auto& [name, value] : table) {
        auto j = ToJson(value);
        if (!j) return std::nullopt;
        out[name] = std::move(*j);
    }
    return out;
}

BucketCodec::Decoded TableFromJson(const Json& j) {
    if (!j.is_object()) return {std::nullopt, "not a JSON table"};
    SaveTable table;
    for (auto it = j.begin(); it != j.end(); ++it) table.emplace(it.key(), FromJson(it.value()));
    return {std::move(table), {}};
}

}  // namespace

std::optional<std::string> BucketCodec::EncodeTable(const SaveTable& table) {
    auto j = TableToJson(table);
    if (!j) return std::nullopt;
    return j->dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> BucketCodec::EncodeEnvelope(const SaveTable& table, std::string_view version) {
    auto plain = EncodeTable(table);
    if (!plain) return std::nullopt;
    std::string packed = engine::GzipCompress(*plain);
    if (packed.empty()) return plain;
    Json envelope = Json::object();
    envelope[std::string(KEY_VERSION)] = std::string(version);
    envelope[std::string(KEY_COMPRESSED)] = true;
    envelope[std::string(KEY_DATA)] = engine::Base64Encode(packed);
    return envelope.dump();
}

BucketCodec::Decoded BucketCodec::DecodeTable(std::string_view json) {
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded()) return {std::nullopt, "not valid JSON"};
    return TableFromJson(j);
}

BucketCodec::Decoded BucketCodec::Decode(std::string_view stored) {
    Json outer = Json::parse(stored, nullptr, false);
    if (outer.is_discarded()) return {std::nullopt, "not valid JSON"};
    if (!outer.is_object()) return {std::nullopt, "not a JSON table"};
    auto compressed = outer.find(KEY_COMPRESSED);
    if (compressed == outer.end() || !compressed->is_boolean() || !compressed->get<bool>()) return TableFromJson(outer);

    auto data = outer.find(KEY_DATA);
    if (data == outer.end() || !data->is_string()) return {std::nullopt, "compressed without a \"data\" text"};
    auto bytes = engine::Base64Decode(data->get_ref<const std::string&>());
    if (!bytes) return {std::nullopt, "\"data\" is not valid Base64"};
    auto text = engine::GzipDecompress(*bytes);
    if (!text) return {std::nullopt, "\"data\" is not a valid gzip stream"};
    Decoded inner = DecodeTable(*text);
    if (!inner.table) inner.error = "packed table: " + inner.error;
    return inner;
}

}  // namespace BRCore
