#pragma once
// JsonSerializer: the codec of the saved-data buckets, the analytics page
// store and delivery, the attribution provider and the localisation files.
//
// It shares JSON's grammar and writer (see json.h). Decoding types a
// number with "." or an exponent as a 32-bit float, the rest as JSON does.
// The pretty form prints objects with their keys sorted, one member per
// line, indented three spaces per level; arrays (and everything inside
// them) stay compact.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core_framework/json/json_value.h"

namespace BRCore {

class JsonSerializer {
public:
    // A null `text` decodes to null with success.
    static JsonValue JsonDecode(const char* text);
    static JsonValue JsonDecode(const char* text, bool& success);
    static JsonValue JsonDecode(std::string_view text);
    static JsonValue JsonDecode(std::string_view text, bool& success);
    // The bytes are read as ASCII: a byte above 127 becomes "?".
    static JsonValue JsonDecode(std::span<const uint8_t> bytes);
    static JsonValue JsonDecode(std::span<const uint8_t> bytes, bool& success);

    // nullopt when a value cannot be written.
    static std::optional<std::string> JsonEncode(const JsonValue& value, bool isPretty = false);
};

}  // namespace BRCore
