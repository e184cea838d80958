#include "core_framework/utilities/ascii_bytes.h"

#include "core_framework/utilities/utf8.h"

namespace BRCore {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string AsciiBytes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // A malformed sequence reads as U+FFFD: one "?" for its first byte.
        const char32_t cp = NextCodePoint(s, i);
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else out.append(cp >= 0x10000 ? "??" : "?");
    }
    return out;
}

}  // namespace BRCore
