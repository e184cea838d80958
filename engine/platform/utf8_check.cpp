/*
 * Checks UTF-8 one sequence at a time and escapes text for logs. IsValidUtf8 skips leading ASCII
 * blocks, then lets Utf8SequenceLength judge and measure each remaining sequence.
 */
#include "engine/platform/utf8_check.h"

#include <cstdint>
#include <cstring>

namespace engine {

size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t length = 0;
    // Bounds for the second byte, narrowed for four lead bytes: E0 80 80 would be overlong, ED A0
    // 80 is the surrogate U+D800, and F4 90 80 80 is U+110000.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    // ASCII, the common case, eight bytes at a time.
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // A set high bit marks a non-ASCII byte in the block. i stays at the block's start, which
        // is a sequence boundary because everything before it was ASCII.
        if (word & 0x8080808080808080ull) break;
    }
    for (; i < text.size();) {
        const size_t n = Utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string PrintableText(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so b >> 4 stays within 0 to 15 as an index into HEX.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out;
}

}  // namespace engine
