#pragma once
// UTF-8 reading and writing, one code point at a time. What is not a
// character (a surrogate half, a value past U+10FFFF, an overlong or broken
// sequence) becomes U+FFFD both ways, so nothing built on these emits bytes
// another reader would reject.

#include <cstddef>
#include <string>
#include <string_view>

namespace BRCore {

constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp);

// Reads the character at utf8[i] (i within the text) and moves i past it; a
// malformed sequence reads as UTF8_REPLACEMENT and moves i one byte.
char32_t NextCodePoint(std::string_view utf8, size_t& i);

}  // namespace BRCore
