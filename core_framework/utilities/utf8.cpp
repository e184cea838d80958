/*
 * Encodes and decodes single code points, with UTF8_REPLACEMENT standing in for whatever is not a
 * character. NextCodePoint sizes the sequence by its lead byte, gathers the continuation bytes and
 * checks the result. It moves the index on every path, so a loop over a text ends even on broken
 * input.
 */
#include "core_framework/utilities/utf8.h"

namespace BRCore {

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so the replacement is encoded like any other
    // three-byte character. U+20AC, for example, becomes E2 82 AC.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = UTF8_REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    // C0 and C1 could only start overlong forms, and 80..BF are continuation bytes; both end in
    // the last branch, as do F5 and above.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return UTF8_REPLACEMENT;
    }
    if (i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return UTF8_REPLACEMENT;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the lead byte is skipped, so valid text behind it survives: E2 41 42 reads as
        // U+FFFD, then "A" and "B".
        if ((b & 0xC0) != 0x80) {
            ++i;
            return UTF8_REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return UTF8_REPLACEMENT;
    }
    i += static_cast<size_t>(length);
    return cp;
}

}  // namespace BRCore
