#pragma once
// Gzip (RFC 1952) packing of byte strings, for saved data and cache files.
//
// GzipDecompress treats its input as hostile: a bad header, a bad CRC or
// length trailer, truncation or trailing bytes that are not another member
// all answer nullopt. Several members one after another are read as one
// stream, as gzip(1) does. The output is capped (GZIP_MAX_OUTPUT by default)
// so a small "bomb" cannot exhaust memory; the trailer's length field is
// only used as a first guess of the size.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t GZIP_MAX_OUTPUT = size_t{512} * 1024 * 1024;
inline constexpr int GZIP_DEFAULT_LEVEL = 6;

// One gzip member holding `data`. Answers an empty string only when the
// compressor could not be created (out of memory): any real output, even of
// empty input, is at least 20 bytes, so empty means failure.
std::string GzipCompress(std::string_view data, int level = GZIP_DEFAULT_LEVEL);

// The same member, left in a buffer of the calling thread that its next
// compression reuses (valid until then): no copy and, once the buffer has
// grown to the largest input, no allocation. Empty on failure.
std::string_view GzipCompressView(std::string_view data, int level = GZIP_DEFAULT_LEVEL);

// The concatenated content of every member, or nullopt on any fault or when
// the content would exceed `maxOutput` bytes.
std::optional<std::string> GzipDecompress(std::string_view data, size_t maxOutput = GZIP_MAX_OUTPUT);

} // namespace engine
