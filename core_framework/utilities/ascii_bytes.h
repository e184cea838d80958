#pragma once
// AsciiBytes: the ASCII bytes of a UTF-8 text, as the digests and keyed
// hashes of this system are defined over: every character outside ASCII
// becomes "?" (one per UTF-16 unit, so a character beyond U+FFFF gives
// "??"), as does every byte that is not part of a valid UTF-8 sequence.

#include <string>
#include <string_view>

namespace BRCore {

bool IsAscii(std::string_view text);
std::string AsciiBytes(std::string_view utf8);

}  // namespace BRCore
