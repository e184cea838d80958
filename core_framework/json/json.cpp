/*
 * Forwards to JsonCodec, supplying a throwaway success flag for callers that do not ask for one
 * and turning bytes into text first.
 */
#include "core_framework/json/json.h"

#include "core_framework/json/json_codec.h"

using BRCore::JsonValue;
namespace JsonCodec = BRCore::JsonCodec;

JsonValue JSON::JsonDecode(const char* text) {
    bool success = true;
    return JsonDecode(text, success);
}

JsonValue JSON::JsonDecode(const char* text, bool& success) {
    success = true;
    // Handled here because building a string_view from a null pointer is undefined.
    if (!text) return JsonValue();
    return JsonCodec::Decode(text, success);
}

JsonValue JSON::JsonDecode(std::string_view text) {
    bool success = true;
    return JsonCodec::Decode(text, success);
}

JsonValue JSON::JsonDecode(std::string_view text, bool& success) { return JsonCodec::Decode(text, success); }

JsonValue JSON::JsonDecode(std::span<const uint8_t> bytes) {
    bool success = true;
    return JsonDecode(bytes, success);
}

JsonValue JSON::JsonDecode(std::span<const uint8_t> bytes, bool& success) {
    return JsonCodec::Decode(JsonCodec::AsciiText(bytes), success);
}

// The false picks the compact form; NaN, infinity or too deep nesting gives nullopt.
std::optional<std::string> JSON::JsonEncode(const JsonValue& value) { return JsonCodec::Encode(value, false); }
