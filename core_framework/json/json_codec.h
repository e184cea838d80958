#pragma once
// JsonCodec: the grammar, tokenizer and writer shared by JSON and
// JsonSerializer. Use those two; this header only says what they share.
//
// The grammar is lenient where stored data and peers have relied on it:
// commas in objects and arrays are optional and may repeat, text after the
// first value is ignored, a backslash before an unknown character drops
// both. It is strict where leniency would corrupt data: a bad \u escape,
// an unterminated string or container and a number that does not parse all
// fail the decode. Decoding never throws and never recurses deeper than
// JSON_MAX_DEPTH containers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core_framework/json/json_value.h"

namespace BRCore {

// Containers nested deeper than this fail the decode (and the encode).
inline constexpr int JSON_MAX_DEPTH = 512;

namespace JsonCodec {

// `success` is set to true first, then false when the text is not valid.
// Both codecs type numbers alike: a number with ".", "e" or "E" is a float,
// so that whatever the writer emits ("1E+20", "1E-05") reads back.
JsonValue Decode(std::string_view text, bool& success);

// Compact (or, for objects, pretty) text; nullopt when a value cannot be
// written (a non-finite number, nesting deeper than JSON_MAX_DEPTH).
std::optional<std::string> Encode(const JsonValue& value, bool pretty);

// Pieces of the compact text, appended to `out` exactly as Encode writes
// them, for writers that build a text without building its tree first.
// The number forms answer false (and append nothing) for a non-finite
// value; AppendCompact false (and appends nothing) for a value Encode
// refuses.
void AppendString(std::string& out, std::string_view text);
// How many bytes from the start of `text` a string writes as they are,
// between its quotes and unescaped: printable ASCII but the quote and the
// backslash.
size_t PlainLength(std::string_view text);
bool AppendNumber(std::string& out, double value);
void AppendNumber(std::string& out, int64_t value);
bool AppendCompact(std::string& out, const JsonValue& value, int depth = 0);

// Bytes read as ASCII text: a byte above 127 becomes "?".
std::string AsciiText(std::span<const uint8_t> bytes);

}  // namespace JsonCodec
}  // namespace BRCore
