#pragma once
// JSON: the backend client's codec (request bodies, signed request data,
// the authentication payload, queue keys, replies and the disk cache).
//
// Decoding types numbers by their text: one with "." or an exponent is a
// 32-bit float; otherwise up to 9 characters is a 32-bit int, 10 or 11
// characters a 64-bit int kept as a 32-bit int when it fits, 12 or more a
// 64-bit int. A failed object, array or string decodes to null; a number
// that does not parse to 0 of its kind; either way `success` turns false.
//
// Encoding is compact: members and elements separated by ", ", members
// written key ":" value, non-ASCII as \u escapes (UTF-16 code units, lower
// case hex), integers as exact digits, floats in general form with at most
// 15 significant digits ("0.5", "2", "1E+20"). Content files are not read
// with this codec; they use nlohmann/json.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core_framework/json/json_value.h"

class JSON {
public:
    // A null `text` decodes to null with success.
    static BRCore::JsonValue JsonDecode(const char* text);
    static BRCore::JsonValue JsonDecode(const char* text, bool& success);
    static BRCore::JsonValue JsonDecode(std::string_view text);
    static BRCore::JsonValue JsonDecode(std::string_view text, bool& success);
    // The bytes are read as ASCII: a byte above 127 becomes "?".
    static BRCore::JsonValue JsonDecode(std::span<const uint8_t> bytes);
    static BRCore::JsonValue JsonDecode(std::span<const uint8_t> bytes, bool& success);

    // nullopt when a value cannot be written.
    static std::optional<std::string> JsonEncode(const BRCore::JsonValue& value);
};
