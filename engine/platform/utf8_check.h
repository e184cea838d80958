#pragma once
// Checks of UTF-8 text where it comes in from outside or goes to a store:
// well-formed means no broken or overlong sequence, no surrogate half and
// nothing past U+10FFFF, as a strict JSON reader demands.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The length of the well-formed sequence that starts at text[i] (i within
// the text), or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t i);

bool IsValidUtf8(std::string_view text);

// Text shown in a log line: printable ASCII as it is, other bytes as \xNN,
// so a broken name can be named without writing broken bytes to the log.
std::string PrintableText(std::string_view text);

}  // namespace engine
