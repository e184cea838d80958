/*
 * Forwards every call to JsonCodec, holding no state; the decode forms without a flag discard the
 * verdict on the text.
 */
#include "core_framework/json/json_serializer.h"

#include "core_framework/json/json_codec.h"

namespace BRCore {


JsonValue JsonSerializer::JsonDecode(const char* text) {
    bool success = true;
    return JsonDecode(text, success);
}

JsonValue JsonSerializer::JsonDecode(const char* text, bool& success) {
    success = true;
    // Building a string_view from a null pointer is undefined, so null returns here, with the flag
    // already set above.
    if (!text) return JsonValue();
    return JsonCodec::Decode(text, success);
}

JsonValue JsonSerializer::JsonDecode(std::string_view text) {
    bool success = true;
    return JsonCodec::Decode(text, success);
}

JsonValue JsonSerializer::JsonDecode(std::string_view text, bool& success) { return JsonCodec::Decode(text, success); }

JsonValue JsonSerializer::JsonDecode(std::span<const uint8_t> bytes) {
    bool success = true;
    return JsonDecode(bytes, success);
}

JsonValue JsonSerializer::JsonDecode(std::span<const uint8_t> bytes, bool& success) {
    return JsonCodec::Decode(JsonCodec::AsciiText(bytes), success);
}

std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& value, bool isPretty) {
    return JsonCodec::Encode(value, isPretty);
}

}  // namespace BRCore
