#pragma once
// AppendUtf8: writes one code point to a UTF-8 text. Anything that is not a
// character (a surrogate half, a value past U+10FFFF) is written as U+FFFD, so
// decoders built on it never emit bytes another reader would reject.

#include <string>

namespace BRCore {

void AppendUtf8(std::string& out, char32_t cp);

}  // namespace BRCore
