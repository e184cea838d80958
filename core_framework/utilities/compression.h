#pragma once
// Compression: gzip text packing for saved data, carried as Base64 text.

#include <optional>
#include <string>
#include <string_view>

namespace BRCore {

class Compression {
public:
    // One gzip stream of the UTF-8 bytes of `text`, as standard Base64.
    // Empty only when the compressor could not be created (logged).
    static std::string CompressStringGZip(std::string_view text);
    // The whole inflated content as UTF-8 text; a byte-order mark selects
    // the encoding (UTF-8, UTF-16 or UTF-32, either byte order) and is
    // dropped. nullopt when `text` is not Base64 of a valid gzip stream.
    static std::optional<std::string> DecompressStringGZip(std::string_view text);
};

}  // namespace BRCore
