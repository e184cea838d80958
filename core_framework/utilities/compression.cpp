/*
 * Packs text as gzip inside Base64 and unpacks it in the reverse order. After inflating, a leading
 * byte-order mark picks the decoder that brings the content to UTF-8. A failure at either
 * unpacking stage ends in nullopt.
 */
#include "core_framework/utilities/compression.h"

#include <cstdint>

#include "core_framework/utilities/utf8.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace BRCore {

namespace {

// Builds a number from its most significant byte down, whichever end that is stored at: bytes 41
// 00 in little-endian order give 0x0041. The caller ensures that `width` bytes exist from `at`.
uint32_t ReadUnit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
    uint32_t v = 0;
    for (size_t k = 0; k < width; ++k) {
        const auto b = static_cast<uint8_t>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        v = (v << 8) | b;
    }
    return v;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t u = ReadUnit(bytes, i * 2, 2, bigEndian);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = ReadUnit(bytes, (i + 1) * 2, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. A surrogate without its partner goes to AppendUtf8 as it is.
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, u);
    }
    if (bytes.size() % 2) AppendUtf8(out, 0xFFFD);  // a dangling half unit
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) AppendUtf8(out, ReadUnit(bytes, i, 4, bigEndian));
    // One to three leftover bytes become a single replacement character.
    if (bytes.size() % 4) AppendUtf8(out, 0xFFFD);
    return out;
}

}  // namespace

std::string Compression::CompressStringGZip(std::string_view text) {
    const std::string packed = engine::GzipCompress(text);
    if (packed.empty()) return {};  // the platform logged why
    return engine::Base64Encode(packed);
}

std::optional<std::string> Compression::DecompressStringGZip(std::string_view text) {
    std::optional<std::string> packed = engine::Base64Decode(text);
    if (!packed) return std::nullopt;
    std::optional<std::string> content = engine::GzipDecompress(*packed);
    if (!content) return std::nullopt;
    const std::string_view c = *content;
    // The longer marks first: the UTF-32 little-endian one starts like UTF-16's.
    if (c.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) return FromUtf32(c.substr(4), false);
    // The length is spelled out because the literal begins with a NUL; without it the view would
    // be empty and match every text.
    if (c.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) return FromUtf32(c.substr(4), true);
    if (c.starts_with("\xEF\xBB\xBF")) return std::string(c.substr(3));
    if (c.starts_with("\xFF\xFE")) return FromUtf16(c.substr(2), false);
    if (c.starts_with("\xFE\xFF")) return FromUtf16(c.substr(2), true);
    // Without a mark the bytes are returned unchanged and taken to be UTF-8.
    return content;
}

}  // namespace BRCore
